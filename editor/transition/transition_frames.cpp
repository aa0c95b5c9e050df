#include "transition_frames.h"

#include <algorithm>

namespace quorvale {

using tavrelle_host::Picture;
using tavrelle_host::TransitionPreview;

TransitionFrames::TransitionFrames(std::string pluginPath, size_t keptBytes)
    : pluginPath_(std::move(pluginPath)), keptBytesLimit_(keptBytes) {}

TransitionFrames::~TransitionFrames() = default;

void TransitionFrames::setSetup(const TransitionSetup& setup) {
    // The transition sees the tag's attributes and, through the loader, the
    // rule's name: when neither changed, its frames stay.
    if (setup.attributes() != setup_.attributes() || setup.rule != setup_.rule)
        stale_ = true;
    setup_ = setup;
}

void TransitionFrames::setFirst(std::optional<Picture> picture) {
    first_ = std::move(picture);
    stale_ = true;
}

void TransitionFrames::setSecond(std::optional<Picture> picture) {
    second_ = std::move(picture);
    stale_ = true;
}

void TransitionFrames::setRulePicture(std::optional<Picture> picture) {
    rule_ = std::move(picture);
    stale_ = true;
}

TransitionFrames::State TransitionFrames::state() {
    if (stale_)
        restart();
    return state_;
}

void TransitionFrames::forgetFrames() {
    kept_.clear();
    use_.clear();
    keptBytes_ = 0;
    computed_ = 0;
}

void TransitionFrames::restart() {
    stale_ = false;
    preview_.reset();
    forgetFrames();
    failure_.clear();
    if (!first_) {
        state_ = State::NoFirstPicture;
        return;
    }
    if (!second_) {
        state_ = State::NoSecondPicture;
        return;
    }
    if (setup_.method == "3duniversal" && !setup_.rule.empty() && !setup_.ruleWritable()) {
        // No tag could play it: nothing is shown that a game would not show.
        state_ = State::RuleNameUnwritable;
        return;
    }
    if (!session_ || !session_->ok()) {
        session_.reset(); // a plug-in put there since is loaded afresh
        session_ = std::make_unique<tavrelle_host::Session>(pluginPath_);
        if (!session_->ok()) {
            pluginError_ = session_->error();
            state_ = State::NoPlugin;
            return;
        }
    }
    // Every attribute of the tag, as text, as KAG hands them over.
    tavrelle_host::OptionSet options;
    for (const TagAttribute& attribute : setup_.attributes())
        options.setText(attribute.name, attribute.value);
    tavrelle_host::MemoryImageLoader loader;
    if (rule_ && !setup_.rule.empty())
        loader.add(setup_.rule, *rule_);
    const Picture second = second_->width == first_->width && second_->height == first_->height
                               ? *second_
                               : onTransparent(*second_, first_->width, first_->height);
    auto preview = std::make_unique<TransitionPreview>(*session_, setup_.method, options, loader,
                                                       *first_, second);
    switch (preview->start()) {
    case TransitionPreview::Start::Started:
        break;
    case TransitionPreview::Start::NoTransition:
        state_ = State::NoTransition;
        return;
    case TransitionPreview::Start::Failed:
        failure_ = preview->failure();
        state_ = State::CannotStart;
        return;
    case TransitionPreview::Start::Refused:
        // The plug-in says only that it refused: the reasons the page knows.
        if (!setup_.time)
            state_ = State::NoTime;
        else if (setup_.method == "3duniversal" && setup_.rule.empty())
            state_ = State::NoRule;
        else if (setup_.method == "3duniversal" && !rule_)
            state_ = State::RuleUnreadable;
        else
            state_ = State::CannotStart;
        return;
    }
    preview_ = std::move(preview);
    state_ = State::Ready;
    // The first frame starts the handler's clock at tick 0, as the engine's
    // first update starts it; every later frame is the one at its tick.
    frame(0);
}

int32_t TransitionFrames::frameCount() {
    if (state() != State::Ready)
        return 0;
    // time / 20 rounded up, plus frame 0: at most 50,000,001 for the
    // largest time a box holds (999,999,999 ms).
    const int64_t time = std::max<int32_t>(0, setup_.time.value_or(0));
    return static_cast<int32_t>((time + kFrameLength - 1) / kFrameLength + 1);
}

const Picture* TransitionFrames::frame(int32_t index) {
    if (state() != State::Ready || index < 0 || index >= frameCount())
        return nullptr;
    const auto found = kept_.find(index);
    if (found != kept_.end()) {
        use_.remove(index);
        use_.push_back(index);
        return &found->second;
    }
    const tavrelle_host::tjs_error result =
        preview_->frame(static_cast<uint64_t>(index) * kFrameLength);
    ++computed_;
    if (result < 0) {
        // A region failed: the destination is not this frame, and none is kept.
        frameError_ = result;
        return nullptr;
    }
    Picture picture = preview_->destination().picture();
    const size_t bytes = picture.pixels.size() * sizeof(uint32_t);
    while (!use_.empty() && (keptBytes_ + bytes > keptBytesLimit_ || use_.size() >= kKeptFrames)) {
        const auto oldest = kept_.find(use_.front());
        keptBytes_ -= oldest->second.pixels.size() * sizeof(uint32_t);
        kept_.erase(oldest);
        use_.pop_front();
    }
    keptBytes_ += bytes;
    use_.push_back(index);
    return &kept_.emplace(index, std::move(picture)).first->second;
}

Picture onTransparent(const Picture& picture, int width, int height) {
    Picture placed(width, height, 0);
    const int w = std::min(width, picture.width), h = std::min(height, picture.height);
    for (int y = 0; y < h; ++y)
        std::copy_n(&picture.pixels[static_cast<size_t>(y) * picture.width], w,
                    &placed.pixels[static_cast<size_t>(y) * width]);
    return placed;
}

} // namespace quorvale
