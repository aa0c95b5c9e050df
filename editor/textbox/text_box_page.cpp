#include "text_box_page.h"

#include "../forms/dialogs.h"
#include "../forms/form_view.h"
#include "../render/image/decoded_image.h"
#include "../render/renderer.h"
#include "../render/texture_table.h"
#include "../shell/page_host.h"
#include "commands/choose_resolution_command.h"
#include "commands/delete_style_command.h"
#include "commands/store_style_command.h"
#include "style_boxes.h"
#include "textset_reader.h"
#include "textset_writer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>

#include <map>
#include <utility>
#include <vector>

namespace quorvale {
namespace {

constexpr int kLoadTextset = 1062, kResolutionBox = 1090, kExport = 1089;
constexpr int kLayer = 1063, kFore = 1064, kBack = 1065, kDefaultPage = 1066;
constexpr int kLeft = 1067, kTop = 1068, kWidth = 1069, kHeight = 1070;
constexpr int kFrameName = 1072, kKey = 1074, kLoadFrame = 1073, kColour = 1075;
constexpr int kOpacity = 1076, kMarginL = 1077, kMarginR = 1078, kMarginT = 1079, kMarginB = 1080;
constexpr int kVerticalBox = 1081, kDraggableBox = 1082, kVisibleBox = 1083;
constexpr int kStyleName = 1087, kMacroName = 1088, kAdd = 1085, kDelete = 1086, kList = 1084;

/// What one read of a text box file may load for its styles' frames: as
/// many images as a game's styles plausibly have, and in all no more memory
/// than the largest image takes.
constexpr int kMaxFramesPerRead = 64;
constexpr int64_t kMaxFrameBytesPerRead = int64_t{4} * kMaxImagePixels;

/// The boxes whose change handler runs when text is written into them.
constexpr int kChangeBoxes[] = {kLeft,    kTop,     kWidth,   kHeight,    kOpacity, kMarginL,
                                kMarginR, kMarginT, kMarginB, kFrameName, kKey,     kColour};

std::u16string textOf(const QLineEdit* box) {
    return box->text().toStdU16String();
}

/// The macro name a list entry stands for, kept with it: the entry's text
/// may hold any "(" the names hold.
std::u16string macroNameOf(const QListWidgetItem* entry) {
    return entry->data(Qt::UserRole).toString().toStdU16String();
}

} // namespace

TextBoxPage::TextBoxPage(QWidget* parent) : EditorPage(132, parent) {
    FormView& f = form();
    f.on(kLoadTextset, ControlEvent::Clicked, [this] {
        const QString path =
            askOpenFile(this, QStringLiteral("文字框设定文件(textset.ks) (textset.ks)"));
        if (!path.isEmpty())
            openFile(path);
    });
    for (int id : kChangeBoxes)
        f.on(id, ControlEvent::Changed, [this, id] { boxChanged(id); });
    f.on(kLoadFrame, ControlEvent::Clicked, [this] {
        const QString path = askImageFile(this);
        if (!path.isEmpty())
            loadFrameImage(path);
    });
    f.on(kAdd, ControlEvent::Clicked, [this] { onAddModify(); });
    f.on(kDelete, ControlEvent::Clicked, [this] { onDelete(); });
    f.on(kList, ControlEvent::SelectionChanged, [this] { onSelect(); });
    // The list notifies a selection made with the keyboard too; the page's
    // own changes to the list are made with its signals blocked.
    connect(list(), &QListWidget::itemSelectionChanged, this, [this] { onSelect(); });
    f.on(kExport, ControlEvent::Clicked, [this] { exportTextset(); });
    f.on(kResolutionBox, ControlEvent::SelectionChanged, [this] { onResolution(); });
    // A style a step gave up (a replaced style, a step dropped from the
    // history) may leave its frame image unused.
    connect(&history(), &QUndoStack::indexChanged, this, [this] { releaseUnusedFrames(); });
    auto* resolutions = f.get<QComboBox>(kResolutionBox);
    for (const char* entry : {"640x480", "800x600", "1024x768"})
        resolutions->addItem(QString::fromLatin1(entry));
    // Until the page is shown on its host, it stands on the smallest canvas.
    start(640, 480);
}

TextBoxPage::~TextBoxPage() {
    // The history outlives the page's own members: it tells it nothing more.
    history().disconnect(this);
}

void TextBoxPage::activate() {
    if (!startedOnHost_ && host()) {
        startedOnHost_ = true;
        start(host()->canvasWidth(), host()->canvasHeight());
        updateScrollBars();
    }
}

void TextBoxPage::start(int32_t canvasWidth, int32_t canvasHeight) {
    document_.start(canvasWidth, canvasHeight);
    working_ = document_.working;
    form().get<QComboBox>(kResolutionBox)->setCurrentIndex(document_.resolutionEntry);
    setContentSize(document_.resolution.width, document_.resolution.height);
    {
        const QSignalBlocker quiet(list());
        list()->clear();
    }
    history().clear(); // a new document: no step refers to the old one
    releaseUnusedFrames();
    refreshControls();
}

QListWidget* TextBoxPage::list() {
    return form().get<QListWidget>(kList);
}

void TextBoxPage::boxChanged(int id) {
    auto* box = form().get<QLineEdit>(id);
    const std::u16string text = textOf(box);
    TextBoxStyle& s = working_;
    const int32_t value = form().numberValue(id);
    switch (id) {
    case kLeft:
        s.left = value;
        break;
    case kTop:
        s.top = value;
        break;
    case kWidth:
        s.width = value;
        break;
    case kHeight:
        s.height = value;
        break;
    case kOpacity:
        s.opacity = value;
        break;
    case kMarginL:
        s.marginl = value;
        break;
    case kMarginR:
        s.marginr = value;
        break;
    case kMarginT:
        s.margint = value;
        break;
    case kMarginB:
        s.marginb = value;
        break;
    case kFrameName:
        // Emptied: no frame image, and a colour from now on. The name itself
        // is only stored by loading an image or selecting a style.
        if (text.empty()) {
            working_.clearFrame();
            releaseUnusedFrames();
        }
        form().control(kColour)->setEnabled(text.empty());
        form().control(kOpacity)->setEnabled(text.empty());
        break;
    case kKey:
        s.framekey = readKeyBox(text);
        break;
    case kColour:
        readColourBox(text, s.color);
        break;
    default:
        break;
    }
}

void TextBoxPage::writeBox(int id, const std::u16string& text) {
    auto* box = form().get<QLineEdit>(id);
    const QString value = QString::fromStdU16String(text);
    // Writing a box always counts as a change, also when the text stays.
    if (box->text() == value)
        boxChanged(id);
    else
        box->setText(value);
}

void TextBoxPage::refreshControls() {
    const TextBoxStyle s = working_;
    FormView& f = form();
    f.get<QLineEdit>(kLayer)->setText(QString::number(s.layer));
    f.get<QRadioButton>(s.page == 1    ? kFore
                        : s.page == -1 ? kBack
                                       : kDefaultPage)
        ->setChecked(true);
    writeBox(kLeft, numberBoxText(s.left));
    writeBox(kTop, numberBoxText(s.top));
    writeBox(kWidth, numberBoxText(s.width));
    writeBox(kHeight, numberBoxText(s.height));
    writeBox(kFrameName, s.frame);
    writeBox(kKey, keyBoxText(s.framekey));
    writeBox(kColour, colourBoxText(s.color));
    writeBox(kOpacity, numberBoxText(s.opacity));
    writeBox(kMarginL, numberBoxText(s.marginl));
    writeBox(kMarginR, numberBoxText(s.marginr));
    writeBox(kMarginT, numberBoxText(s.margint));
    writeBox(kMarginB, numberBoxText(s.marginb));
    f.get<QCheckBox>(kVerticalBox)->setChecked(s.vertical);
    f.get<QCheckBox>(kDraggableBox)->setChecked(s.draggable);
    f.get<QCheckBox>(kVisibleBox)->setChecked(s.visible);
    f.get<QLineEdit>(kStyleName)->setText(QString::fromStdU16String(s.styleName));
}

void TextBoxPage::refreshList() {
    QListWidget* entries = list();
    const QSignalBlocker quiet(entries);
    entries->clear();
    document_.styles.forEach([&](const std::u16string& name, const TextBoxStyle& style) {
        auto* entry = new QListWidgetItem(QString::fromStdU16String(listEntryText(name, style)));
        entry->setData(Qt::UserRole, QString::fromStdU16String(name));
        entries->addItem(entry);
    });
    entries->setCurrentItem(nullptr);
    entries->clearSelection();
}

void TextBoxPage::loadFrameImage(const QString& path) {
    TextBoxStyle& s = working_;
    s.frameSlot = -1;
    releaseUnusedFrames();
    s.frame = QFileInfo(path).fileName().toStdU16String();
    writeBox(kFrameName, s.frame);
    TextureTable* textures =
        host() && host()->renderer() ? &host()->renderer()->textures() : nullptr;
    s.frameSlot = textures ? textures->load(path.toStdString(), s.framekey) : -1;
    if (s.frameSlot >= 0)
        frameSlots_.insert(s.frameSlot);
    else if (textures)
        reportUnreadableImage(this, path);
}

void TextBoxPage::onAddModify() {
    FormView& f = form();
    const std::u16string name = textOf(f.get<QLineEdit>(kMacroName));
    // A name the game could not call is refused as typed, silently, as
    // empty ones are; a style read from a file is modified under its name.
    if (!document_.acceptsMacroName(name))
        return;
    TextBoxStyle& s = working_;
    s.layer = f.numberValue(kLayer);
    if (f.get<QRadioButton>(kDefaultPage)->isChecked())
        s.page = 0;
    else if (f.get<QRadioButton>(kFore)->isChecked())
        s.page = 1;
    else if (f.get<QRadioButton>(kBack)->isChecked())
        s.page = -1;
    s.vertical = f.get<QCheckBox>(kVerticalBox)->isChecked();
    s.draggable = f.get<QCheckBox>(kDraggableBox)->isChecked();
    s.visible = f.get<QCheckBox>(kVisibleBox)->isChecked();
    s.styleName = textOf(f.get<QLineEdit>(kStyleName));
    record(history(), new StoreStyleCommand(document_, name, working_, *this));
    refreshList();
}

void TextBoxPage::onDelete() {
    QListWidget* entries = list();
    const QList<QListWidgetItem*> selected = entries->selectedItems();
    if (selected.isEmpty())
        return;
    const std::u16string name = macroNameOf(selected.front());
    if (document_.styles.find(name))
        record(history(), new DeleteStyleCommand(document_, name, *this));
    const QSignalBlocker quiet(entries);
    delete entries->takeItem(entries->row(selected.front()));
    entries->setCurrentItem(nullptr);
    entries->clearSelection();
}

void TextBoxPage::onSelect() {
    const QList<QListWidgetItem*> selected = list()->selectedItems();
    if (selected.isEmpty())
        return;
    const std::u16string name = macroNameOf(selected.front());
    const TextBoxStyle* style = document_.styles.find(name);
    if (!style)
        return;
    working_ = *style;
    releaseUnusedFrames();
    form().get<QLineEdit>(kMacroName)->setText(QString::fromStdU16String(name));
    refreshControls();
}

void TextBoxPage::onResolution() {
    record(history(), new ChooseResolutionCommand(
                          document_, form().get<QComboBox>(kResolutionBox)->currentIndex(), *this));
    takeResolution();
}

void TextBoxPage::showChange(const TextBoxChange& change, bool) {
    if (change.kind == TextBoxChange::Kind::Resolution) {
        form().get<QComboBox>(kResolutionBox)->setCurrentIndex(document_.resolutionEntry);
        takeResolution();
        return;
    }
    refreshList();
    int row = 0, found = -1;
    document_.styles.forEach([&](const std::u16string& name, const TextBoxStyle&) {
        if (name == change.name)
            found = row;
        ++row;
    });
    if (found < 0)
        return; // gone: no entry chosen, the boxes stay
    {
        const QSignalBlocker quiet(list());
        list()->setCurrentRow(found);
    }
    onSelect();
}

void TextBoxPage::takeResolution() {
    if (view().contentWidth() == document_.resolution.width &&
        view().contentHeight() == document_.resolution.height)
        return;
    setContentSize(document_.resolution.width, document_.resolution.height);
    updateScrollBars();
}

bool TextBoxPage::readInto(const QString& path, TextBoxDocument& read) {
    TextsetProblem problem = TextsetProblem::None;
    if (readTextsetFile(path.toStdString(), read, &problem))
        return true;
    QString why;
    switch (problem) {
    case TextsetProblem::CannotOpen:
        why = QStringLiteral("无法打开这个文件。");
        break;
    case TextsetProblem::NotUtf16:
        why = QStringLiteral(
            "它不是UTF-16LE文本，或者其中没有写明分辨率(640x480、800x600或1024x768)。");
        break;
    default:
        why = QStringLiteral("其中没有写明分辨率(640x480、800x600或1024x768)。");
        break;
    }
    showMessage(
        this, applicationName(),
        QStringLiteral("无法读取文字框设定文件: %1\n%2").arg(QFileInfo(path).fileName(), why));
    return false;
}

bool TextBoxPage::checkFile(const QString& path) {
    TextBoxDocument read = document_;
    return readInto(path, read);
}

bool TextBoxPage::readFile(const QString& path) {
    // Read again: a save after checkFile may have written this very file.
    TextBoxDocument read = document_;
    if (!readInto(path, read))
        return false;
    document_ = std::move(read);
    working_ = document_.working;
    form().get<QComboBox>(kResolutionBox)->setCurrentIndex(document_.resolutionEntry);
    takeResolution();
    releaseUnusedFrames();
    loadFramesBeside(path);
    refreshList();
    if (document_.styles.empty()) {
        // The boxes show the working style, which a read sets to the defaults.
        refreshControls();
        return true;
    }
    {
        const QSignalBlocker quiet(list());
        list()->setCurrentRow(0);
    }
    onSelect();
    return true;
}

void TextBoxPage::loadFramesBeside(const QString& textsetPath) {
    TextureTable* textures =
        host() && host()->renderer() ? &host()->renderer()->textures() : nullptr;
    if (!textures)
        return;
    // The styles of each image and key, the images in the order their first
    // style has in the file: a file of many styles needs each image decoded
    // once and each key loaded once.
    struct Image {
        std::u16string name;
        std::map<uint32_t, std::vector<std::u16string>> stylesByKey;
    };
    std::vector<Image> images;
    std::map<std::u16string, size_t> imageIndex;
    document_.styles.forEach([&](const std::u16string& name, const TextBoxStyle& style) {
        // A plain file name: the game finds frames by name, not by folder.
        if (style.frame.empty() || style.frameSlot >= 0 ||
            style.frame.find_first_of(u"/\\") != std::u16string::npos || style.frame == u".." ||
            style.frame == u".")
            return;
        const auto found = imageIndex.emplace(style.frame, images.size());
        if (found.second)
            images.push_back(Image{style.frame, {}});
        images[found.first->second].stylesByKey[style.framekey].push_back(name);
    });
    // The slots are shared with every page: one read takes no more than its
    // share of them and of the memory, whatever the file names.
    const QDir folder = QFileInfo(textsetPath).absoluteDir();
    int framesLoaded = 0;
    int64_t bytesLoaded = 0;
    for (const Image& image : images) {
        if (framesLoaded == kMaxFramesPerRead || !textures->hasFreeSlot())
            break;
        DecodedImage decoded;
        const QString file = folder.filePath(QString::fromStdU16String(image.name));
        if (!decodeImageFile(file.toStdString(), decoded))
            continue; // missing or unreadable: drawn as before, a grey block
        const int64_t bytes = int64_t{4} * decoded.width * decoded.height;
        for (const auto& [key, names] : image.stylesByKey) {
            if (framesLoaded == kMaxFramesPerRead || bytesLoaded + bytes > kMaxFrameBytesPerRead)
                break;
            const int32_t slot = textures->add(decoded, key);
            if (slot < 0)
                break;
            ++framesLoaded;
            bytesLoaded += bytes;
            frameSlots_.insert(slot);
            for (const std::u16string& name : names) {
                TextBoxStyle style = *document_.styles.find(name);
                style.frameSlot = slot;
                document_.styles.set(name, style);
            }
        }
    }
}

bool TextBoxPage::exportTextset() {
    const std::string startDirectory =
        host() ? host()->startDirectory() : QDir::currentPath().toStdString() + "/";
    if (quorvale::exportTextset(document_, startDirectory)) {
        history().setClean();
        return true;
    }
    showMessage(this, applicationName(), QStringLiteral("导出失败!"));
    return false;
}

bool TextBoxPage::historyRefersTo(int32_t slot) const {
    const QUndoStack& steps = history();
    for (int i = 0; i < steps.count(); ++i)
        if (const auto* step = dynamic_cast<const StyleCommand*>(steps.command(i)))
            if (step->refersToSlot(slot))
                return true;
    return false;
}

void TextBoxPage::releaseUnusedFrames() {
    TextureTable* textures =
        host() && host()->renderer() ? &host()->renderer()->textures() : nullptr;
    for (auto it = frameSlots_.begin(); it != frameSlots_.end();) {
        if (working_.frameSlot == *it || document_.styles.refersToSlot(*it) ||
            historyRefersTo(*it)) {
            ++it;
            continue;
        }
        if (textures)
            textures->release(*it);
        it = frameSlots_.erase(it);
    }
}

} // namespace quorvale
