#include "form_template.h"

#include <map>

namespace quorvale {
namespace {

std::map<int, FormTemplate> makeForms() {
    std::map<int, FormTemplate> forms;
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
    // Page templates: child forms of 216 x 286 units. The pages' own
    // controls are added by their parts of the editor.
    for (int id : {129, 130, 132, 133})
        forms[id] = FormTemplate{id, u"", 216, 286, {}};
    return forms;
}

std::map<int, FormTemplate>& forms() {
    static std::map<int, FormTemplate> all = makeForms();
    return all;
}

} // namespace

const FormTemplate& formTemplate(int id) {
    static const FormTemplate empty{0, u"", 0, 0, {}};
    const auto found = forms().find(id);
    return found == forms().end() ? empty : found->second;
}

const std::vector<MenuTemplate>& mainMenu() {
    static const std::vector<MenuTemplate> menu = {
        {0,
         u"功能列表",
         {{kCommandCharCard, u"字符卡", {}},
          {kCommandAnimScript, u"动画脚本(.asd)文件", {}},
          {kCommandTextBox, u"文字框设定文件", {}}}},
        {kCommandExit, u"退出", {}},
    };
    return menu;
}

} // namespace quorvale
