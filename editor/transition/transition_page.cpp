/*
 * Runs the transition preview page. takeSetup reads the form's controls into a TransitionSetup and
 * hands it to the TransitionFrames member; refresh then asks that object for its state and either
 * rebuilds the timeline and shows the frame at the slider, or clears it and shows a reason text.
 * The picture and rule buttons load images into the frames object and refresh the same way.
 * timelineMoved turns each cursor move into showFrame, which copies the frame into shownImage_ for
 * draw to paint zoomed onto the canvas; advance moves the cursor one frame per tick while playing.
 */
#include "transition_page.h"

#include "../common/number_box.h"
#include "../forms/dialogs.h"
#include "../forms/form_view.h"
#include "../render/image/decoded_image.h"
#include "../render/renderer.h"
#include "../shell/page_host.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <map>

namespace quorvale {

using tavrelle_host::Picture;

namespace {

// IDs of the form's controls, used with form().get and form().on.
constexpr int kMethod = 1091, kFirst = 1092, kFirstName = 1093, kSecond = 1094;
constexpr int kSecondName = 1095, kTime = 1096, kRule = 1105, kRuleName = 1106, kHsb = 1107;
constexpr int kCenter = 1108, kPlay = 1109, kLoop = 1110, kTag = 1111, kCopy = 1112;
/// A number option's label has its box's ID plus this.
constexpr int kLabelOffset = 16;

/// The box of each number option.
const std::map<std::string, int>& optionBoxes() {
    static const std::map<std::string, int> boxes = {
        {"blur1", 1097},  {"blur2", 1098},  {"blur1x", 1099}, {"blur1y", 1100},
        {"blur2x", 1101}, {"blur2y", 1102}, {"zoom1", 1103},  {"zoom2", 1104},
    };
    return boxes;
}

} // namespace

TransitionPage::TransitionPage(QWidget* parent, const std::string& pluginPath)
    : EditorPage(134, parent), frames_(pluginPath) {
    FormView& f = form();
    // takeSetup returns at once while this is true, so filling the boxes here builds no setup.
    reading_ = true;
    auto* methods = f.get<QComboBox>(kMethod);
    for (const std::string& method : kTransitionMethods)
        methods->addItem(QString::fromStdString(method));
    methods->setCurrentIndex(0);
    // A box takes no more characters than its number is read from, so that
    // the box and the tag agree.
    f.get<QLineEdit>(kTime)->setMaxLength(static_cast<int>(kNumberBoxCharacters));
    for (const auto& [name, id] : optionBoxes())
        f.get<QLineEdit>(id)->setMaxLength(static_cast<int>(kNumberBoxCharacters));
    // The time box starts at 1000 ms, which gives 51 frames (ticks 0 to 1000).
    f.get<QLineEdit>(kTime)->setText(QStringLiteral("1000"));
    // Options with a number of their own show it; the per-axis radii show
    // the radius they follow in grey until one is typed.
    for (const std::string& method : kTransitionMethods)
        for (const NumberOption& option : numberOptions(method))
            if (!option.follows)
                f.get<QLineEdit>(optionBoxes().at(option.name))
                    ->setText(QString::number(option.defaultValue));
    reading_ = false;

    // Every box and check box change rebuilds the whole setup; the frames restart only if what the
    // transition sees changed.
    f.on(kMethod, ControlEvent::SelectionChanged, [this] { takeSetup(); });
    f.on(kTime, ControlEvent::Changed, [this] { takeSetup(); });
    for (const auto& [name, id] : optionBoxes())
        f.on(id, ControlEvent::Changed, [this] { takeSetup(); });
    f.on(kHsb, ControlEvent::Clicked, [this] { takeSetup(); });
    f.on(kCenter, ControlEvent::Clicked, [this] { takeSetup(); });
    f.on(kFirst, ControlEvent::Clicked, [this] {
        // An empty path means the dialog was cancelled, and the current picture stays.
        const QString path = askImageFile(this);
        if (!path.isEmpty())
            loadFirstPicture(path);
    });
    f.on(kSecond, ControlEvent::Clicked, [this] {
        const QString path = askImageFile(this);
        if (!path.isEmpty())
            loadSecondPicture(path);
    });
    f.on(kRule, ControlEvent::Clicked, [this] {
        const QString path = askImageFile(this);
        if (!path.isEmpty())
            loadRuleImage(path);
    });
    f.on(kPlay, ControlEvent::Clicked, [this] { onPlay(); });
    f.on(kCopy, ControlEvent::Clicked,
         [this] { QGuiApplication::clipboard()->setText(kagText()); });
    // Builds the first setup and runs refresh, so the page opens showing the reason that no first
    // picture is chosen yet.
    takeSetup();
}

TransitionPage::~TransitionPage() = default;

std::optional<Picture> TransitionPage::readPicture(const QString& path) {
    DecodedImage decoded;
    // A file the editor's decoders cannot read gives none; the decoded pixels are moved, not
    // copied, into the picture.
    if (!decodeImageFile(path.toStdString(), decoded))
        return std::nullopt;
    Picture picture;
    picture.width = decoded.width;
    picture.height = decoded.height;
    picture.pixels = std::move(decoded.pixels);
    return picture;
}

void TransitionPage::loadFirstPicture(const QString& path) {
    loadPicture(path, &TransitionFrames::setFirst, kFirstName);
}

void TransitionPage::loadSecondPicture(const QString& path) {
    loadPicture(path, &TransitionFrames::setSecond, kSecondName);
}

// The setter is a member function pointer, so the first and second picture share one load path. A
// failed read returns before it, leaving the previous picture and its name box.
void TransitionPage::loadPicture(const QString& path,
                                 void (TransitionFrames::*set)(std::optional<Picture>),
                                 int nameBox) {
    std::optional<Picture> picture = readPicture(path);
    if (!picture) {
        reportUnreadableImage(this, path);
        return;
    }
    (frames_.*set)(std::move(picture));
    form().get<QLineEdit>(nameBox)->setText(QFileInfo(path).fileName());
    refresh();
}

void TransitionPage::loadRuleImage(const QString& path) {
    // Unlike the pictures, an unreadable rule is still taken: the frames get none, and the name
    // goes into the setup. A plug-in refusal then reports RuleUnreadable.
    frames_.setRulePicture(readPicture(path));
    ruleName_ = storageName(path.toStdString());
    form().get<QLineEdit>(kRuleName)->setText(QFileInfo(path).fileName());
    takeSetup();
}

void TransitionPage::takeSetup() {
    if (reading_)
        return;
    const FormView& f = form();
    TransitionSetup setup;
    const int method = f.get<QComboBox>(kMethod)->currentIndex();
    // With no selection the index is -1, and the first method is used.
    setup.method = kTransitionMethods.at(method >= 0 ? method : 0);
    // An empty time box leaves setup.time unset, which shows as NoTime if the plug-in refuses to
    // start.
    if (!f.get<QLineEdit>(kTime)->text().isEmpty())
        setup.time = f.numberValue(kTime);
    // Only the current method's options are read; an empty box leaves its option out of `numbers`
    // entirely.
    for (const NumberOption& option : numberOptions(setup.method)) {
        const int box = optionBoxes().at(option.name);
        if (!f.get<QLineEdit>(box)->text().isEmpty())
            setup.numbers[option.name] = f.numberValue(box);
    }
    setup.rule = ruleName_;
    setup.hsb = f.get<QCheckBox>(kHsb)->isChecked();
    setup.center = f.get<QCheckBox>(kCenter)->isChecked();
    // setSetup restarts the frames only on changed tag attributes or rule name; refresh runs
    // either way, since the options shown and the KAG text may differ.
    frames_.setSetup(setup);
    refresh();
}

QString TransitionPage::kagText() const {
    return QString::fromStdString(frames_.setup().kagText());
}

void TransitionPage::showOptions() {
    FormView& f = form();
    const TransitionSetup& setup = frames_.setup();
    const std::vector<NumberOption>& shown = numberOptions(setup.method);
    // Each of the eight boxes and its label are shown only when the current method has that
    // option.
    for (const auto& [name, id] : optionBoxes()) {
        const auto option = std::find_if(shown.begin(), shown.end(),
                                         [&](const NumberOption& o) { return name == o.name; });
        const bool applies = option != shown.end();
        f.control(id)->setVisible(applies);
        f.control(id + kLabelOffset)->setVisible(applies);
        // A box that follows another option shows that option's number as grey placeholder text
        // until something is typed.
        if (applies && option->follows)
            f.get<QLineEdit>(id)->setPlaceholderText(
                QString::number(setup.numberValue(option->follows)));
    }
    const bool universal = setup.method == "3duniversal";
    // The rule image, its name and the two check boxes apply only to 3duniversal.
    for (int id : {kRule, kRuleName, kHsb, kCenter})
        f.control(id)->setVisible(universal);
}

void TransitionPage::refresh() {
    showOptions();
    form().get<QPlainTextEdit>(kTag)->setPlainText(kagText());
    // The frame last shown is the position to keep; with none shown, the slider's own position is
    // used.
    const int32_t before = shownFrame_ >= 0 ? shownFrame_ : view().timelinePosition();
    // Cleared so that showFrame below does not skip the same index: after a restart the frames are
    // recomputed and the old image is out of date.
    shownFrame_ = -1;
    // state() may restart the transition here, because the setup or pictures just changed.
    if (frames_.state() != TransitionFrames::State::Ready) {
        setPlaying(false);
        shownImage_ = QImage();
        reason_ = reasonText();
        clearTimeline();
        showReason();
        return;
    }
    reason_.clear();
    // A new size resets the view; an unchanged size keeps the user's zoom and scroll.
    if (view().contentWidth() != frames_.width() || view().contentHeight() != frames_.height()) {
        setContentSize(frames_.width(), frames_.height());
        resetView();
    }
    // Ready means frameCount is at least 1 (frame 0 always counts), so last is never below 0.
    const int32_t last = frames_.frameCount() - 1;
    // The slider stays where it was, within the new timeline.
    const int32_t position = std::clamp(before, 0, last);
    keepTimelinePosition(position);
    setTimeline(&timeline_, position);
    showFrame(position);
}

void TransitionPage::showFrame(int32_t index) {
    // Re-showing the same index would recompute nothing new, so it is skipped.
    if (index == shownFrame_)
        return;
    const Picture* frame = frames_.frame(index);
    if (!frame) {
        // No frame rather than the one before it.
        shownImage_ = QImage();
        shownFrame_ = -1;
        setPlaying(false);
        // Out of range or not Ready, the missing frame is silent. Only a plug-in draw failure on a
        // valid index is reported, with its tick, e.g. index 3 at 60 ms.
        if (frames_.state() == TransitionFrames::State::Ready && index >= 0 &&
            index < frames_.frameCount()) {
            reason_ = QStringLiteral("%1 无法绘制 %2 毫秒处的画面: 插件返回错误 %3。")
                          .arg(QString::fromStdString(frames_.setup().method))
                          .arg(static_cast<qint64>(index) * TransitionFrames::kFrameLength)
                          .arg(frames_.frameError());
            showReason();
        }
        return;
    }
    // Converted once per frame shown; drawing it then is a copy each tick.
    shownImage_ = QImage(reinterpret_cast<const uchar*>(frame->pixels.data()), frame->width,
                         frame->height, frame->width * 4, QImage::Format_ARGB32)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    shownFrame_ = index;
    // A frame shown after a failure replaces the error text under the canvas.
    if (!reason_.isEmpty()) {
        reason_.clear();
        // The timeline's own text under the canvas again.
        if (host() && host()->shownPage() == this)
            host()->updateInfoText(-1);
    }
}

void TransitionPage::showReason() {
    // Written only when this page is the one shown; otherwise activate writes the reason when the
    // page is next shown.
    if (host() && host()->shownPage() == this && host()->infoBox())
        host()->infoBox()->setPlainText(reason_);
}

QString TransitionPage::reasonText() {
    const QString method = QString::fromStdString(frames_.setup().method);
    switch (frames_.state()) {
    case TransitionFrames::State::Ready:
        return QString();
    case TransitionFrames::State::NoFirstPicture:
        return QStringLiteral("请选择第一张图片。");
    case TransitionFrames::State::NoSecondPicture:
        return QStringLiteral("请选择第二张图片。");
    case TransitionFrames::State::NoPlugin:
        return QStringLiteral("找不到转场插件: %1\n插件应在编辑器程序所在的文件夹中。(%2)")
            .arg(QString::fromStdString(frames_.pluginPath()),
                 QString::fromStdString(frames_.pluginError()));
    case TransitionFrames::State::NoTransition:
        return QStringLiteral("插件中没有转场 %1。").arg(method);
    case TransitionFrames::State::NoTime:
        return QStringLiteral("%1 无法开始: 没有给出时间(毫秒)。").arg(method);
    case TransitionFrames::State::NoRule:
        return QStringLiteral("%1 无法开始: 没有选择 rule 图片。").arg(method);
    case TransitionFrames::State::RuleNameUnwritable:
        return QStringLiteral("%1 无法开始: rule 图片的名称 %2 不能写进 KAG 标签"
                              "(名称中同时有 \" 和 ' 或有控制字符)。请给文件改名。")
            .arg(method, form().get<QLineEdit>(kRuleName)->text());
    case TransitionFrames::State::RuleUnreadable:
        return QStringLiteral("%1 无法开始: 无法读取 rule 图片 %2。")
            .arg(method, form().get<QLineEdit>(kRuleName)->text());
    case TransitionFrames::State::CannotStart:
        return QStringLiteral("%1 无法开始。%2")
            .arg(method, QString::fromStdString(frames_.failure()));
    }
    // Reached only for a value outside the enum, as every state returns inside the switch.
    return QString();
}

// Only the cursor matters here; the total positions and region start are ignored.
void TransitionPage::timelineMoved(int32_t, int32_t cursor, int32_t) {
    showFrame(cursor);
}

void TransitionPage::activate() {
    if (!reason_.isEmpty())
        showReason();
}

void TransitionPage::setPlaying(bool playing) {
    playing_ = playing;
    form().get<QPushButton>(kPlay)->setText(playing ? QStringLiteral("停止")
                                                    : QStringLiteral("播放"));
}

void TransitionPage::onPlay() {
    // The button toggles: pressed while playing, or with no frames, it stops.
    if (playing_ || frames_.frameCount() == 0) {
        setPlaying(false);
        return;
    }
    // Pressing play on the last frame starts again from frame 0.
    if (shownFrame_ >= frames_.frameCount() - 1)
        moveTimelineCursor(0);
    setPlaying(true);
}

bool TransitionPage::advance() {
    if (!playing_)
        return false;
    int32_t next = shownFrame_ + 1;
    // Past the last frame, playback wraps to 0 when Loop is checked, otherwise stops; false tells
    // the caller nothing moved.
    if (next >= frames_.frameCount()) {
        if (!form().get<QCheckBox>(kLoop)->isChecked()) {
            setPlaying(false);
            return false;
        }
        next = 0;
    }
    moveTimelineCursor(next);
    return true;
}

void TransitionPage::draw(Renderer& renderer) {
    QPainter* painter = renderer.painter();
    if (!painter)
        return;
    const CanvasView view = canvasView();
    if (shownImage_.isNull()) {
        // With no frame, the reason is drawn in white, inset 8 pixels from the canvas edges.
        if (!reason_.isEmpty())
            renderer.drawText(FormView::dialogFont(), reason_,
                              QRect(8, 8, view.width - 16, view.height - 16), 0xFFFFFFFFu);
        return;
    }
    // The part of the frame the canvas shows, each pixel zoom x zoom.
    const int32_t z = view.zoom;
    // The canvas in image pixels: it starts at the negated offset and spans the canvas size
    // divided by zoom, rounded up, then is clipped to the image. E.g. a 101-pixel-wide canvas at
    // zoom 2 covers 51 image pixels.
    const QRect visible =
        QRect(-view.offsetX, -view.offsetY, (view.width + z - 1) / z, (view.height + z - 1) / z) &
        shownImage_.rect();
    if (visible.isEmpty())
        return;
    // Back to canvas pixels: each image pixel becomes a zoom x zoom block placed at (x + offset) x
    // zoom.
    const QRect target((visible.x() + view.offsetX) * z, (visible.y() + view.offsetY) * z,
                       visible.width() * z, visible.height() * z);
    painter->save();
    // Smoothing off keeps enlarged pixels as sharp blocks; save and restore keep this hint from
    // affecting later drawing.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(target, shownImage_, visible);
    painter->restore();
}

} // namespace quorvale
