/*
 * Builds the main window form (102), the page forms (129, 130, 132, 133, 134) and the main menu as
 * fixed data. Each page builder defines small lambdas that fix the kind and style of its repeated
 * control shapes, then lists the controls in the order FormView creates them. makeForms gathers
 * the forms into a map keyed by template ID, and forms() builds that map once, on its first call.
 * formTemplate looks IDs up in that map, and mainMenu builds its item tree once in the same way.
 */
#include "form_template.h"

#include <map>

namespace quorvale {
namespace {

// The style of the pages' numeric boxes: kNumber makes FormView give the box a validator that
// refuses typed non-digits and typed text wider than the box.
constexpr uint32_t kDigits = kNumber | kTabStop;

/// The character card page.
FormTemplate charCardForm() {
    // Labels get ID -1, which FormView does not register, so control() cannot find them; on this
    // page they also carry kGroupStart, unlike the animation page's labels.
    const auto label = [](const char16_t* text, int x, int y, int w, int h) {
        return ControlTemplate{-1, ControlKind::Static, text, x, y, w, h, kGroupStart};
    };
    // An empty digits-only edit; the page fills its text later.
    const auto box = [](int id, int x, int y, int w, int h) {
        return ControlTemplate{id, ControlKind::Edit, u"", x, y, w, h, kDigits};
    };
    // Every button on this page is a tab stop with no other style.
    const auto button = [](int id, const char16_t* text, int x, int y, int w, int h) {
        return ControlTemplate{id, ControlKind::PushButton, text, x, y, w, h, kTabStop};
    };
    // The page is 216 x 286 dialog units, 324 x 429 pixels by toPixels (units * 3 / 2). A combo
    // box's height, such as 220 for 1021, reaches the DropDown as 330 pixels, while the closed box
    // is resized to its size hint's height.
    return FormTemplate{129,
                        u"",
                        216,
                        286,
                        {
                            button(1020, u"载入字符卡图片", 0, 0, 75, 15),
                            button(1035, u"保存", 85, 0, 30, 15),
                            button(1036, u"导出", 125, 0, 30, 15),
                            label(u"字符列表：", 0, 25, 40, 14),
                            {1021, ControlKind::ComboBox, u"", 40, 25, 175, 220,
                             kDropDownList | kVScroll | kTabStop},
                            {1022, ControlKind::CheckBox, u"分布规则", 0, 45, 45, 15, kTabStop},
                            {1023, ControlKind::CheckBox, u"排列有序", 50, 45, 45, 15, kTabStop},
                            label(u"X", 10, 65, 35, 15),
                            box(1024, 55, 65, 40, 12),
                            label(u"Y", 120, 65, 35, 15),
                            box(1025, 165, 65, 40, 12),
                            label(u"符号宽度", 10, 85, 35, 15),
                            box(1026, 55, 85, 40, 12),
                            label(u"符号高度", 120, 85, 35, 15),
                            box(1027, 165, 85, 40, 12),
                            label(u"水平间距", 10, 105, 35, 15),
                            box(1028, 55, 105, 40, 12),
                            label(u"垂直间距", 120, 105, 35, 15),
                            box(1029, 165, 105, 40, 12),
                            label(u"每行符号数", 10, 125, 40, 15),
                            box(1030, 55, 125, 40, 12),
                            label(u"行数", 120, 125, 35, 15),
                            box(1031, 165, 125, 40, 12),
                            label(u"图像单元序号", 40, 150, 50, 15),
                            box(1034, 90, 150, 30, 15),
                            button(1032, u"添加/修改", 125, 150, 45, 15),
                            button(1033, u"删除", 181, 150, 25, 15),
                        }};
}

/// The animation script page, in tab order.
FormTemplate animScriptForm() {
    // Labels here carry no style flags, and, as on every page, ID -1 keeps them out of the view's
    // lookup.
    const auto label = [](const char16_t* text, int x, int y, int w, int h) {
        return ControlTemplate{-1, ControlKind::Static, text, x, y, w, h, kStyleNone};
    };
    // The same digits-only box as on the character card page.
    const auto box = [](int id, int x, int y, int w, int h) {
        return ControlTemplate{id, ControlKind::Edit, u"", x, y, w, h, kDigits};
    };
    // The style defaults to none; of this page's buttons, only the load button 1037 passes
    // kTabStop.
    const auto button = [](int id, const char16_t* text, int x, int y, int w, int h,
                           uint32_t style = kStyleNone) {
        return ControlTemplate{id, ControlKind::PushButton, text, x, y, w, h, style};
    };
    // List order is tab order, not position: the mode combo 1053 sits at the top (y = 0) but comes
    // late in the list. Edit 1046 has no style, so it gets no validator and takes any text. Box
    // 1050 holds the duration in 1/50 s, so 50 means one second.
    return FormTemplate{
        130,
        u"",
        216,
        286,
        {
            button(1037, u"加载图片", 5, 0, 50, 15, kTabStop),
            label(u"X", 10, 20, 30, 15),
            label(u"Y", 120, 20, 35, 15),
            label(u"Cell宽度", 10, 40, 35, 15),
            label(u"Cell高度", 120, 40, 35, 15),
            label(u"水平间距", 10, 60, 40, 15),
            label(u"垂直间距", 120, 60, 35, 15),
            label(u"每行Cell数", 10, 80, 40, 15),
            label(u"行数", 120, 80, 30, 15),
            box(1038, 55, 20, 40, 12),
            box(1039, 165, 20, 35, 12),
            box(1040, 55, 40, 40, 12),
            box(1041, 165, 40, 35, 12),
            box(1042, 55, 60, 40, 12),
            box(1043, 165, 60, 35, 12),
            box(1044, 55, 80, 40, 12),
            box(1045, 165, 80, 35, 12),
            label(u"Segment标签", 5, 100, 45, 15),
            {1046, ControlKind::Edit, u"", 55, 100, 75, 12, kStyleNone},
            button(1047, u"添加/修改", 135, 100, 45, 15),
            {1048, ControlKind::ListBox, u"", 5, 120, 205, 80, kVScroll},
            button(1049, u"删除", 185, 100, 25, 15),
            label(u"动画持续时间(单位:1/50秒)", 5, 200, 100, 15),
            box(1050, 110, 200, 30, 12),
            button(1051, u"设置", 180, 200, 30, 15),
            label(u"当前模式", 115, 0, 35, 15),
            {1053, ControlKind::ComboBox, u"", 155, 0, 55, 140, kDropDownList},
            label(u"Cell序号", 15, 255, 35, 15),
            {1054, ControlKind::ComboBox, u"", 55, 255, 29, 195, kDropDownList | kVScroll},
            label(u"目的位置", 15, 235, 35, 15),
            box(1055, 65, 235, 40, 12),
            label(u"Y", 115, 235, 10, 15),
            box(1056, 125, 235, 40, 12),
            {-1, ControlKind::GroupBox, u"添加/修改关键帧", 5, 220, 170, 55, kStyleNone},
            label(u"X", 55, 235, 10, 15),
            button(1057, u"添加/修改", 90, 255, 45, 15),
            button(1058, u"删除", 140, 255, 25, 15),
            {1059, ControlKind::CheckBox, u"循环", 145, 200, 30, 15, kStyleNone},
            button(1060, u"保存", 180, 225, 30, 15),
            button(1061, u"导出", 180, 245, 30, 15),
        }};
}

/// The text box page.
FormTemplate textBoxForm() {
    // Labels on this page carry kGroupStart, as on the character card page.
    const auto label = [](const char16_t* text, int x, int y, int w, int h) {
        return ControlTemplate{-1, ControlKind::Static, text, x, y, w, h, kGroupStart};
    };
    // Boxes for positions, sizes, margins, layer and opacity: digits only.
    const auto digits = [](int id, int x, int y, int w, int h) {
        return ControlTemplate{id, ControlKind::Edit, u"", x, y, w, h, kDigits};
    };
    // kFitsWidth without kNumber makes the validator accept any characters but refuse typed text
    // wider than the box; box 1072, by contrast, gets plain kTabStop and scrolls sideways.
    const auto text = [](int id, int x, int y, int w, int h) {
        return ControlTemplate{id, ControlKind::Edit, u"", x, y, w, h, kTabStop | kFitsWidth};
    };
    // Every push button on this page is a tab stop.
    const auto button = [](int id, const char16_t* text, int x, int y, int w, int h) {
        return ControlTemplate{id, ControlKind::PushButton, text, x, y, w, h, kTabStop};
    };
    // The three radio buttons 1064 to 1066 are all children of the same host, so Qt's
    // auto-exclusive radio buttons let only one of them be checked.
    const auto radio = [](int id, const char16_t* text, int x, int y, int w, int h) {
        return ControlTemplate{id, ControlKind::RadioButton, text, x, y, w, h, kStyleNone};
    };
    // Check boxes for the text box's on/off settings, each a tab stop.
    const auto check = [](int id, const char16_t* text, int x, int y, int w, int h) {
        return ControlTemplate{id, ControlKind::CheckBox, text, x, y, w, h, kTabStop};
    };
    // Template 132, the same 216 x 286 units as the other pages.
    return FormTemplate{
        132,
        u"",
        216,
        286,
        {
            button(1062, u"载入文字框设定文件", 15, 0, 80, 15),
            {1090, ControlKind::ComboBox, u"", 100, 0, 50, 130, kDropDownList | kTabStop},
            button(1089, u"导出", 155, 0, 30, 15),
            label(u"层序号", 15, 25, 25, 15),
            digits(1063, 45, 25, 30, 12),
            radio(1064, u"表层", 85, 25, 30, 15),
            radio(1065, u"里层", 120, 25, 30, 15),
            radio(1066, u"默认", 155, 25, 30, 15),
            label(u"左端位置", 15, 45, 35, 15),
            digits(1067, 55, 45, 35, 12),
            label(u"上端位置", 111, 45, 35, 15),
            digits(1068, 151, 45, 35, 12),
            label(u"宽度", 15, 65, 35, 15),
            digits(1069, 55, 65, 35, 12),
            label(u"高度", 111, 65, 35, 15),
            digits(1070, 151, 65, 35, 12),
            label(u"文字框图片文件名", 15, 85, 65, 15),
            {1072, ControlKind::Edit, u"", 85, 85, 100, 12, kTabStop}, // scrolls sideways
            label(u"文字框图片透明色", 15, 105, 65, 15),
            text(1074, 85, 105, 65, 12),
            button(1073, u"载入", 160, 105, 25, 15),
            label(u"文字层颜色", 15, 125, 40, 15),
            text(1075, 60, 125, 55, 12),
            label(u"不透明度", 120, 125, 35, 15),
            digits(1076, 160, 125, 25, 12),
            label(u"左边距 ", 15, 145, 25, 15),
            digits(1077, 45, 145, 45, 12),
            label(u"右边距", 110, 145, 25, 15),
            digits(1078, 140, 145, 45, 12),
            label(u"上边距", 15, 165, 25, 15),
            digits(1079, 45, 165, 45, 12),
            label(u"下边距", 110, 165, 25, 15),
            digits(1080, 140, 165, 45, 12),
            check(1081, u"竖排显示", 15, 185, 45, 15),
            check(1082, u"可拖拽", 75, 185, 40, 15),
            check(1083, u"默认可见", 135, 185, 50, 15),
            label(u"文字框风格名称", 15, 205, 60, 15),
            text(1087, 80, 205, 105, 12),
            label(u"宏标识", 15, 225, 25, 15),
            text(1088, 45, 225, 60, 12),
            button(1085, u"添加/修改", 110, 225, 45, 15),
            button(1086, u"删除", 160, 225, 25, 15),
            {1084, ControlKind::ListBox, u"", 15, 245, 170, 40, kVScroll | kTabStop},
        }};
}

/// The transition page: the transition, the pictures and the time, each
/// transition's options (labels 16 above their boxes), playback and the
/// KAG lines.
FormTemplate transitionForm() {
    // Unlike the other pages' labels, these take an ID: labels with one (1113 to 1120) are
    // registered with the view and can be fetched by control(), while those given -1 are not.
    const auto label = [](int id, const char16_t* text, int x, int y, int w, int h) {
        return ControlTemplate{id, ControlKind::Static, text, x, y, w, h, kGroupStart};
    };
    // Digits-only boxes for the time and the blur and zoom values.
    const auto digits = [](int id, int x, int y, int w, int h) {
        return ControlTemplate{id, ControlKind::Edit, u"", x, y, w, h, kDigits};
    };
    // Read-only single-line edits; without kNumber or kFitsWidth they get no validator.
    const auto shown = [](int id, int x, int y, int w, int h) {
        return ControlTemplate{id, ControlKind::Edit, u"", x, y, w, h, kReadOnly};
    };
    // Every push button on this page is a tab stop.
    const auto button = [](int id, const char16_t* text, int x, int y, int w, int h) {
        return ControlTemplate{id, ControlKind::PushButton, text, x, y, w, h, kTabStop};
    };
    // Check boxes for the rule options and looping, each a tab stop.
    const auto check = [](int id, const char16_t* text, int x, int y, int w, int h) {
        return ControlTemplate{id, ControlKind::CheckBox, text, x, y, w, h, kTabStop};
    };
    // The blurfade, zoomfade and 3duniversal option controls share the area from y = 85 down; all
    // of them are created, overlapping one another. KAG box 1111 is multi-line, so FormView makes
    // it a read-only QPlainTextEdit.
    return FormTemplate{
        134,
        u"",
        216,
        286,
        {
            label(-1, u"转场", 5, 0, 30, 15),
            {1091, ControlKind::ComboBox, u"", 40, 0, 70, 80, kDropDownList | kTabStop},
            button(1092, u"第一张图片", 5, 20, 50, 15),
            shown(1093, 60, 21, 150, 12),
            button(1094, u"第二张图片", 5, 40, 50, 15),
            shown(1095, 60, 41, 150, 12),
            label(-1, u"时间(毫秒)", 5, 60, 45, 15),
            digits(1096, 60, 60, 50, 12),
            // "blurfade"
            label(1113, u"blur1", 5, 85, 30, 15),
            digits(1097, 40, 85, 50, 12),
            label(1114, u"blur2", 110, 85, 30, 15),
            digits(1098, 145, 85, 50, 12),
            label(1115, u"blur1x", 5, 105, 30, 15),
            digits(1099, 40, 105, 50, 12),
            label(1116, u"blur1y", 5, 125, 30, 15),
            digits(1100, 40, 125, 50, 12),
            label(1117, u"blur2x", 110, 105, 30, 15),
            digits(1101, 145, 105, 50, 12),
            label(1118, u"blur2y", 110, 125, 30, 15),
            digits(1102, 145, 125, 50, 12),
            // "zoomfade"
            label(1119, u"zoom1", 5, 85, 30, 15),
            digits(1103, 40, 85, 50, 12),
            label(1120, u"zoom2", 110, 85, 30, 15),
            digits(1104, 145, 85, 50, 12),
            // "3duniversal"
            button(1105, u"rule图片", 5, 85, 40, 15),
            shown(1106, 50, 86, 160, 12),
            check(1107, u"type=HSB", 5, 105, 60, 15),
            check(1108, u"type2=CENTER", 75, 105, 70, 15),
            button(1109, u"播放", 5, 150, 35, 15),
            check(1110, u"循环", 50, 150, 35, 15),
            label(-1, u"KAG", 5, 175, 30, 15),
            button(1112, u"复制", 175, 175, 35, 15),
            {1111, ControlKind::Edit, u"", 5, 195, 205, 40, kMultiLine | kReadOnly},
        }};
}

// The main window is 677 x 469 units, 1015 x 703 pixels by integer toPixels. The canvas spans x 10
// to 435 and y 10 to 330; the vertical bar starts at x 439 and the horizontal bar at y 332, just
// beyond its edges. The trackbar's text "Slider1" is unused, since the builder's Trackbar case
// ignores the text.
std::map<int, FormTemplate> makeForms() {
    std::map<int, FormTemplate> forms;
    // Assigning through operator[] replaces any form already stored under the key.
    forms[102] = FormTemplate{
        102,
        u"Quorvale",
        677,
        469,
        {
            {kZoomBoxId, ControlKind::ComboBox, u"", 585, 5, 85, 155, kDropDownList | kVScroll},
            {kCanvasId, ControlKind::Frame, u"", 10, 10, 425, 320, kStyleNone},
            {kVScrollId, ControlKind::ScrollBar, u"", 439, 10, 10, 320, kVertical},
            {kHScrollId, ControlKind::ScrollBar, u"", 9, 332, 430, 10, kStyleNone},
            {kSliderId, ControlKind::Trackbar, u"Slider1", 10, 375, 420, 25,
             kTabStop | kAutoTicks | kTicksTop | kSelRange},
            {kInfoBoxId, ControlKind::Edit, u"", 15, 405, 415, 50,
             kTabStop | kMultiLine | kReadOnly},
        }};
    // Page templates: child forms of 216 x 286 units.
    forms[133] = FormTemplate{133, u"", 216, 286, {}};
    // The pages are stored by template ID, so the order of these calls does not matter.
    forms[129] = charCardForm();
    forms[130] = animScriptForm();
    forms[132] = textBoxForm();
    forms[134] = transitionForm();
    return forms;
}

// The map is a function-local static: built on the first call, and kept until exit, so references
// handed out by formTemplate stay valid.
std::map<int, FormTemplate>& forms() {
    static std::map<int, FormTemplate> all = makeForms();
    return all;
}

} // namespace

// An unknown ID yields a static form with ID 0 and no controls; a FormView built from it creates
// no widgets.
const FormTemplate& formTemplate(int id) {
    static const FormTemplate empty{0, u"", 0, 0, {}};
    const auto found = forms().find(id);
    return found == forms().end() ? empty : found->second;
}

// An item with ID 0 is a pop-up holding its items; "退出" is a top-level item that sends
// kCommandExit directly.
const std::vector<MenuTemplate>& mainMenu() {
    static const std::vector<MenuTemplate> menu = {
        {0,
         u"功能列表",
         {{kCommandCharCard, u"字符卡", {}},
          {kCommandAnimScript, u"动画脚本(.asd)文件", {}},
          {kCommandTextBox, u"文字框设定文件", {}},
          {kCommandTransition, u"转场预览", {}}}},
        {0, u"编辑", {{kCommandUndo, u"撤销", {}}, {kCommandRedo, u"重做", {}}}},
        {kCommandExit, u"退出", {}},
    };
    // A static built once, so the returned reference stays valid until exit.
    return menu;
}

} // namespace quorvale
