// AnimScriptPage: the cell animation editor beside the canvas. Opens an
// image sheet (and its "_a" cell image), lays a grid over it, keeps named
// segments with durations and keyframes on the timeline slider, plays them
// back, saves the ".kasd" project and exports the ".asd" script.
#pragma once

#include "../history/document_command.h"
#include "../shell/image_page.h"
#include "anim_page_state.h"
#include "anim_project.h"
#include "commands/anim_change.h"
#include "playback.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace quorvale {

class AnimScriptPage : public ImagePage, private ChangeListener<AnimChange> {
public:
    /// Box 1054 lists "-1" and at most this many cells: the whole grid when
    /// it is small enough, else a window of it that is centred on each cell
    /// chosen in the box and moved to a keyframe's cell outside it. Every
    /// cell can be reached, and a grid of millions of cells costs no more
    /// than this one.
    static constexpr int kCellBoxCells = 10000;

    explicit AnimScriptPage(QWidget* parent = nullptr);
    ~AnimScriptPage() override;

    /// Takes the keyframe in effect (the one starting at `regionStart`, -1
    /// for none) into the cell and destination boxes.
    void timelineMoved(int32_t positions, int32_t cursor, int32_t regionStart) override;
    void activate() override {}
    void draw(Renderer& renderer) override;
    /// In the test mode, one step of playback per tick; true when the
    /// frame shown changed (another cell or place, or playback ended).
    bool advance() override;

    /// Segments or keyframes changed since the last load, save or export,
    /// and there is an image to save them beside.
    bool hasUnsavedChanges() const override;
    /// Saves the ".kasd" project as "保存" does; the ".asd" script is only
    /// written by "导出", since it may have been edited by hand and is made
    /// again from the project at any time.
    bool saveChanges() override;

    /// The document: the segments and what the files are written from.
    const AnimProject& project() const { return project_; }
    /// What the page shows beside it: mode, layout values, keyframe being
    /// edited, chosen segment.
    const AnimPageState& state() const { return state_; }
    /// The chosen segment, or nullptr.
    const AnimSegment* currentSegment() const;
    /// The texture of the cell image; -1 without one.
    int32_t cellImageSlot() const { return cellImageSlot_; }
    const Playback& playback() const { return playback_; }
    /// The cell of entry `index` of box 1054 (-1 for entry 0).
    int64_t cellOfEntry(int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// The page resets: no cell image, layout values 0, coordinate mode.
    void startImage() override;
    /// The cell image beside the base image, the ".kasd", the list.
    void imageLoaded(const std::string& path) override;

private:
    /// The chosen segment's frames as the timeline slider shows them. It
    /// asks the page for the chosen segment each time, so that a deleted
    /// segment or a cleared table is never reached through it.
    class SegmentFrames : public FrameList {
    public:
        explicit SegmentFrames(const AnimScriptPage& page) : page_(page) {}
        int32_t frameCount() const override;
        int32_t setAtOrBefore(int32_t p) const override;
        int32_t nextSetAfter(int32_t p) const override;

    private:
        const AnimScriptPage& page_;
    };

    void onLayoutValue(int index);
    void onDestination(int id);
    void onAddSegment();
    void onDeleteSegment();
    void onChooseSegment();
    void onSetDuration();
    void onModeChanged();
    void onChooseCell();
    void onAddKeyframe();
    void onDeleteKeyframe();
    /// Makes `command`'s change as a step of the history, when there is an
    /// image to save it beside; without one no change is taken (false).
    bool takeChange(PageCommand* command);
    /// The "保存" button: false (and the author told) when it failed.
    bool saveProject();
    void exportScript();
    /// Writes a box's text; its change handler runs even when the text is
    /// the same.
    void setBoxText(int id, const QString& text);
    void refillSegmentList();
    void refillCellBox(int64_t start);
    /// Selects the entry of `cell` in box 1054, moving its window to the
    /// cell; no entry for a cell outside the grid.
    void showCellInBox(int64_t cell);
    int64_t cellWindowStart(int64_t cell) const;
    void applyModeEnabling();
    /// One step of test-mode playback; false when there is nothing to show.
    bool stepPlayback();
    /// Whether arrow and W/A/S/D keys move the destination: timeline mode,
    /// a cell image, a chosen segment and a base image.
    bool canNudge() const;
    /// Mode box entry and mode.
    void chooseMode(AnimMode mode);
    /// After an undo or redo: the segment chosen (none when it is gone),
    /// in the coordinate mode for a segment's change and the timeline mode
    /// for a duration or keyframe, the slider on the keyframe's frame.
    void showChange(const AnimChange& change, bool undone) override;

    QLineEdit* box(int id) const;
    QListWidget* segmentList() const;
    QComboBox* cellBox() const;

    AnimProject project_;
    AnimPageState state_;
    int32_t cellImageSlot_ = -1;
    Playback playback_;
    /// The last step of playback left a frame to show.
    bool playing_ = false;
    /// How the keyframe in the boxes changed since a keyframe was last set
    /// or the slider moved: not at all, only by the nudging keys, or
    /// otherwise (typed, or a cell chosen). Only a run of nudges joins the
    /// step of the keyframe set last.
    enum class KeyframeEdit { None, Nudged, Other };
    KeyframeEdit keyframeEdit_ = KeyframeEdit::None;
    bool nudging_ = false;
    SegmentFrames frames_{*this};
    int64_t cellBoxCells_ = 0; ///< cells of the grid box 1054 was filled for, 0 to 2^31
    int64_t cellBoxStart_ = 0; ///< the cell of entry 1
    bool refillingList_ = false;
};

} // namespace quorvale
