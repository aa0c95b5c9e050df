// EditorPage: the page interface. Every editor page is a child form beside
// the canvas with the view state the shared controls show, and three
// operations through which the shell drives it.
#pragma once

#include "frame_list.h"

#include <QWidget>

#include <cstdint>
#include <memory>

namespace quorvale {

class FormView;
class PageHost;
class Renderer;

class EditorPage : public QWidget {
public:
    /// A page built from form template `templateId`.
    explicit EditorPage(int templateId, QWidget* parent = nullptr);
    ~EditorPage() override;

    // The view state, shown by the shared controls while the page is shown.
    int32_t zoom = 1;          ///< 1, 2, 4 or 8
    int32_t offsetX = 0;       ///< content pixels, zero or negative
    int32_t offsetY = 0;       ///< content pixels, zero or negative
    int32_t contentWidth = 0;  ///< content pixels
    int32_t contentHeight = 0; ///< content pixels
    int32_t timelinePosition = -1;
    const FrameList* timeline = nullptr; ///< owned by the page

    /// After the slider or the timeline changed: the number of slider
    /// positions, the cursor frame, and the first frame of the region around
    /// the cursor (-1: no keyframe at or before it).
    virtual void timelineMoved(int32_t positions, int32_t cursor, int32_t regionStart) = 0;
    /// When the page has been shown.
    virtual void activate() = 0;
    /// Once per frame while shown, between beginFrame and endFrame.
    virtual void draw(Renderer& renderer) = 0;

    /// Whether the author changed something that has not been saved or
    /// exported since; the main window asks before it closes.
    virtual bool hasUnsavedChanges() const { return false; }
    /// Saves the unsaved changes as the page's own save does (reporting a
    /// failure to the author); false when they could not be saved.
    virtual bool saveChanges() { return true; }

    // View operations on the page host's shared controls.
    void resetView();
    void updateScrollBars();
    void setZoom(int32_t zoom);
    void setTimeline(const FrameList* list, int32_t position);
    void clearTimeline();

    int templateId() const { return templateId_; }
    FormView& form() { return *form_; }
    PageHost* host() const { return host_; }
    void attach(PageHost* host) { host_ = host; }

private:
    int templateId_;
    FormView* form_;
    PageHost* host_ = nullptr;
};

/// The empty page: no controls, and its operations do nothing.
class BlankPage : public EditorPage {
public:
    explicit BlankPage(int templateId = 133, QWidget* parent = nullptr)
        : EditorPage(templateId, parent) {}
    void timelineMoved(int32_t, int32_t, int32_t) override {}
    void activate() override {}
    void draw(Renderer&) override {}
};

} // namespace quorvale
