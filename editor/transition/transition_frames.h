// TransitionFrames: the frames the real plug-in draws for a transition
// setup and two pictures, through the engine stand-in as tavrelle-preview
// runs it. The transition starts again when an input changes; each frame is
// computed once and kept while the frames kept stay within a budget.
#pragma once

#include "transition_setup.h"

#include "image_loader.h"
#include "picture.h"
#include "transition_preview.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace quorvale {

class TransitionFrames {
public:
    /// Timeline frames are 20 ms apart: frame k is the frame at tick 20 k.
    static constexpr int32_t kFrameLength = 20;
    /// Frames kept at most, and their bytes at most; the frame asked for
    /// last is always kept.
    static constexpr size_t kKeptFrames = 256;
    static constexpr size_t kKeptBytes = size_t{128} << 20;

    /// Why there are frames or none.
    enum class State {
        Ready,
        NoFirstPicture,
        NoSecondPicture,
        NoPlugin,           ///< the plug-in cannot be loaded (pluginError())
        NoTransition,       ///< the plug-in offers no such transition
        NoTime,             ///< "time" not given
        NoRule,             ///< "3duniversal" without a rule image
        RuleNameUnwritable, ///< the rule's name cannot stand in a KAG tag
        RuleUnreadable,     ///< the rule image's file cannot be read
        CannotStart,        ///< the plug-in refused for another reason (or failed: failure())
    };

    /// Loads the plug-in at `pluginPath` when it is first needed; keeps
    /// frames of at most `keptBytes` bytes in all (besides the last asked for).
    explicit TransitionFrames(std::string pluginPath = tavrelle_host::pluginBesideProgram(),
                              size_t keptBytes = kKeptBytes);
    ~TransitionFrames();

    const std::string& pluginPath() const { return pluginPath_; }

    /// Starts the transition again only when the setup changed what the
    /// transition sees (its tag attributes or the rule's name).
    void setSetup(const TransitionSetup& setup);
    /// The transition's size is the first picture's.
    void setFirst(std::optional<tavrelle_host::Picture> picture);
    /// Drawn onto a transparent picture of the first's size (onTransparent).
    void setSecond(std::optional<tavrelle_host::Picture> picture);
    /// The rule image the engine's loader serves under the setup's rule
    /// name; none when its file could not be read.
    void setRulePicture(std::optional<tavrelle_host::Picture> picture);

    const TransitionSetup& setup() const { return setup_; }
    /// Starts the transition when an input changed since.
    State state();
    /// The plug-in loader's reason when state() is NoPlugin.
    const std::string& pluginError() const { return pluginError_; }
    /// What ended the plug-in's createHandler, when it did not return.
    const std::string& failure() const { return failure_; }

    /// Frames on the timeline: the ticks 0, 20, ... up to the first at or
    /// past the time; 0 when not Ready.
    int32_t frameCount();
    /// Frame `index` (0 .. frameCount() - 1), or nullptr (also when the
    /// plug-in failed to draw it: frameError()). The picture is valid until
    /// the next frame() call, which may let it go.
    const tavrelle_host::Picture* frame(int32_t index);
    /// What the plug-in returned for the last frame it failed to draw.
    int32_t frameError() const { return frameError_; }
    /// Frames computed since the transition last started.
    int64_t framesComputed() const { return computed_; }
    int32_t width() const { return first_ ? first_->width : 0; }
    int32_t height() const { return first_ ? first_->height : 0; }

private:
    void restart();
    void forgetFrames();

    std::string pluginPath_;
    size_t keptBytesLimit_;
    std::unique_ptr<tavrelle_host::Session> session_;
    std::string pluginError_, failure_;
    TransitionSetup setup_;
    std::optional<tavrelle_host::Picture> first_, second_, rule_;
    bool stale_ = true;
    State state_ = State::NoFirstPicture;
    std::unique_ptr<tavrelle_host::TransitionPreview> preview_;
    /// Frames kept by index, and their indices from the least recently used.
    std::map<int32_t, tavrelle_host::Picture> kept_;
    std::list<int32_t> use_;
    size_t keptBytes_ = 0;
    int64_t computed_ = 0;
    int32_t frameError_ = 0;
};

/// `picture` on a transparent black picture of width x height: its top-left
/// part, at the top-left corner.
tavrelle_host::Picture onTransparent(const tavrelle_host::Picture& picture, int width, int height);

} // namespace quorvale
