// PageHost: the pages of the main window, the shown page, and the shared
// view controls (zoom box, scroll bars, timeline slider, info box).
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QPlainTextEdit;
class QScrollBar;

namespace quorvale {

class EditorPage;
class Renderer;
class Trackbar;

/// Scroll codes of the canvas scroll bars.
enum ScrollCode : uint32_t {
    kLineUp = 0,
    kLineDown = 1,
    kPageUp = 2,
    kPageDown = 3,
    kThumbPosition = 4,
    kThumbTrack = 5,
};

class PageHost {
public:
    void init(Renderer* renderer, int32_t frameLength, int32_t canvasWidth, int32_t canvasHeight,
              QComboBox* zoomBox, QScrollBar* hScroll, QScrollBar* vScroll, Trackbar* slider,
              QPlainTextEdit* infoBox);
    /// Appends `page`; returns the number of pages.
    int32_t addPage(EditorPage* page);
    /// Hides the shown page (keeping its slider position) and shows page `index`.
    void showPage(int32_t index);
    void drawCurrent();
    /// One tick of the frame loop's clock for the shown page.
    void advanceCurrent();

    int32_t sliderPosition() const;
    /// Describes the timeline of page `index` (-1 or out of range: the shown
    /// page) in the info box, marks the region around the cursor and tells
    /// the page.
    void updateInfoText(int32_t index);
    void onZoomSelected();
    void onHScroll(uint32_t code, uint32_t position);
    void onVScroll(uint32_t code, uint32_t position);

    EditorPage* shownPage() const;
    int32_t currentPage() const { return currentPage_; }
    const std::vector<EditorPage*>& pages() const { return pages_; }

    Renderer* renderer() const { return renderer_; }
    int32_t frameLength() const { return frameLength_; }
    int32_t canvasWidth() const { return canvasWidth_; }
    int32_t canvasHeight() const { return canvasHeight_; }
    /// The working directory at start, with a closing separator.
    const std::string& startDirectory() const { return startDirectory_; }

    QComboBox* zoomBox() const { return zoomBox_; }
    QScrollBar* hScroll() const { return hScroll_; }
    QScrollBar* vScroll() const { return vScroll_; }
    Trackbar* slider() const { return slider_; }
    QPlainTextEdit* infoBox() const { return infoBox_; }

private:
    Renderer* renderer_ = nullptr;
    int32_t frameLength_ = 0;
    int32_t canvasWidth_ = 0;
    int32_t canvasHeight_ = 0;
    QComboBox* zoomBox_ = nullptr;
    QScrollBar* hScroll_ = nullptr;
    QScrollBar* vScroll_ = nullptr;
    Trackbar* slider_ = nullptr;
    QPlainTextEdit* infoBox_ = nullptr;
    std::vector<EditorPage*> pages_;
    int32_t currentPage_ = -1;
    std::string startDirectory_;
};

/// The info box texts: a cursor inside the region [a, b) of a timeline of
/// `frames` frames of `frameLength` ms, or a cursor with no keyframe at or
/// before it. Frames are counted from 1 in both.
QString regionInfoText(int32_t frames, int32_t frameLength, int32_t a, int32_t b, int32_t p);
QString cursorInfoText(int32_t frames, int32_t frameLength, int32_t p);

} // namespace quorvale
