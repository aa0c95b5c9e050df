#include "script_export.h"

#include "../common/little_endian.h"
#include "../common/safe_write.h"

namespace quorvale {
namespace {

/// Milliseconds of one timeline frame.
constexpr int64_t kFrameLength = 20;

void writeSegment(std::u16string& out, const std::u16string& label, const AnimSegment& segment,
                  ScriptForm form) {
    // A looping segment without frames would jump back to its label with no
    // wait in between and hold the game in an endless loop: it is written as
    // a segment that stops.
    const bool loops = segment.loops() && segment.frameCount() > 0;
    out += u"*" + label + u"\r\n";
    if (loops)
        out += u"@loop\r\n";
    for (int32_t i = 0; i < segment.frameCount();) {
        CellRect rect;
        const AnimKeyframe* key = segment.keyframeAt(i);
        // A keyframe without a cell (-1) or of a grid that places no cell
        // keeps its wait but draws nothing.
        if (key && key->cell != -1 && segment.cellRect(key->cell, rect)) {
            if (form == ScriptForm::Copy)
                out += u"@copy dx=" + decimal(key->destX) + u" dy=" + decimal(key->destY) +
                       u" sx=" + decimal(rect.left) + u" sy=" + decimal(rect.top) + u" sw=" +
                       decimal(segment.cellWidth) + u" sh=" + decimal(segment.cellHeight) + u"\r\n";
            else
                out += u"@clip left=" + decimal(rect.left) + u" top=" + decimal(rect.top) + u"\r\n";
        }
        const int32_t next = segment.nextKeyframe(i);
        out += u"@wait time=" + decimal((static_cast<int64_t>(next) - i) * kFrameLength) + u"\r\n";
        i = next;
    }
    if (loops)
        out += u"@jump target=*" + label + u"\r\n\r\n";
    else
        out += u"@s\r\n\r\n";
}

} // namespace

std::u16string buildScript(const SegmentTable& table, ScriptForm form) {
    std::u16string out;
    if (form == ScriptForm::Copy)
        out += u"@loadcell\r\n\r\n";
    table.forEach([&](const std::u16string& label, const AnimSegment& segment) {
        writeSegment(out, label, segment, form);
    });
    return out;
}

ExportResult exportScriptFile(const std::string& path, const SegmentTable& table, ScriptForm form) {
    if (table.empty())
        return ExportResult::NothingToExport;
    return writeFileSafely(path, utf16leWithBom(buildScript(table, form))) ? ExportResult::Written
                                                                           : ExportResult::Failed;
}

} // namespace quorvale
