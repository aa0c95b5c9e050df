// Menus and forms as data: control ID, kind, text, rectangle in dialog
// units and style flags. The builder turns them into widgets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvale {

enum class ControlKind {
    PushButton,
    CheckBox,
    RadioButton,
    Edit,
    ComboBox,
    ListBox,
    ScrollBar,
    Trackbar,
    Static, ///< a text label
    Frame,  ///< a static frame (the canvas)
    GroupBox,
};

/// Style flags that matter to the editor.
enum ControlStyle : uint32_t {
    kStyleNone = 0,
    kVertical = 1u << 0,     ///< scroll bar direction
    kMultiLine = 1u << 1,    ///< edit
    kReadOnly = 1u << 2,     ///< edit
    kNumber = 1u << 3,       ///< edit: digits only
    kDropDownList = 1u << 4, ///< combo box without an edit field
    kAutoTicks = 1u << 5,    ///< trackbar: a tick at every position
    kTicksTop = 1u << 6,     ///< trackbar
    kSelRange = 1u << 7,     ///< trackbar: shows a selection band
    kTabStop = 1u << 8,
    kGroupStart = 1u << 9, ///< first radio button of a group
    kDisabled = 1u << 10,
    kVScroll = 1u << 11,   ///< list or combo with a vertical scroll bar
    kFitsWidth = 1u << 12, ///< edit: takes only the text its width shows (no sideways scrolling)
};

struct ControlTemplate {
    int id;
    ControlKind kind;
    std::u16string text;
    int x, y, width, height; ///< dialog units
    uint32_t style;
};

struct FormTemplate {
    int id;
    std::u16string caption;
    int width, height; ///< dialog units
    std::vector<ControlTemplate> controls;
};

struct MenuTemplate {
    int id; ///< command ID; 0 for a pop-up
    std::u16string text;
    std::vector<MenuTemplate> items; ///< a pop-up's items
};

/// The form with template ID `id` (102 main window; 129, 130, 132, 133,
/// 134 pages); an empty form for an unknown ID.
const FormTemplate& formTemplate(int id);

/// Menu 131: the main window's menu bar.
const std::vector<MenuTemplate>& mainMenu();

// Command IDs of menu 131.
constexpr int kCommandCharCard = 32771;
constexpr int kCommandAnimScript = 32772;
constexpr int kCommandTextBox = 32773;
constexpr int kCommandExit = 32774;
constexpr int kCommandUndo = 32775;       ///< "撤销" in "编辑": the shown page's history
constexpr int kCommandRedo = 32776;       ///< "重做" in "编辑"
constexpr int kCommandTransition = 32777; ///< "转场预览"

// Controls of the main window (template 102).
constexpr int kCanvasId = 1000;
constexpr int kVScrollId = 1001;
constexpr int kHScrollId = 1002;
constexpr int kZoomBoxId = 1003;
constexpr int kSliderId = 1004;
constexpr int kInfoBoxId = 1005;

} // namespace quorvale
