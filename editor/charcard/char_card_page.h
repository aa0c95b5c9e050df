// CharCardPage: the character card editor beside the canvas. Loads a card
// image, lets the author pick characters and type layout values, writes
// rectangles, and draws the image with the rectangle or grid.
#pragma once

#include "../shell/image_page.h"
#include "card_layout.h"
#include "char_card.h"
#include "commands/change_rects_command.h"

namespace quorvale {

class CharCardPage : public ImagePage, private ChangeListener<CardChange> {
public:
    explicit CharCardPage(QWidget* parent = nullptr);

    void timelineMoved(int32_t, int32_t, int32_t) override {}
    void activate() override {}
    void draw(Renderer& renderer) override;

    /// Rectangles changed since the last load, save or export, and there
    /// is an image to save them beside.
    bool hasUnsavedChanges() const override;
    /// Saves the ".acd" as "保存" does ("保存失败!" when it cannot).
    bool saveChanges() override;

    /// The document: the image's path and the rectangles.
    const CharCard& card() const { return card_; }
    /// What the page shows beside it: the layout values, the modes, the
    /// character chosen and whether the layout is written.
    const CardLayout& layout() const { return layout_; }
    /// The entry text of character `index` in the character list.
    QString listText(int index) const;

protected:
    /// A new card: no rectangles until its project is read.
    void startImage() override;
    /// Reads the ".acd" beside the image and shows the card. Then the
    /// layout is what the page shows: the value of each layout box, and
    /// the state of "排列有序", so that "添加/修改" uses what the author
    /// sees.
    void imageLoaded(const std::string& path) override;

private:
    void onSelect();
    /// The layout takes "分布规则" and "排列有序" as ticked; the boxes they
    /// govern are enabled to match.
    void updateMode();
    void refreshList();
    void writeBox(int id, int32_t value);
    /// The layout takes the value of each layout box.
    void takeShownLayout();
    /// "添加/修改" and "删除": the rectangles written as one step of the
    /// history, then the list.
    void writeRectangles(const RectWrites& writes, ChangeRectsCommand::Kind kind);
    /// After an undo or redo: the layout the change was made with in the
    /// boxes, its character chosen, the grid green when the rectangles are
    /// those it wrote.
    void showChange(const CardChange& change, bool undone) override;

    CharCard card_;
    CardLayout layout_;
};

} // namespace quorvale
