// The animation page in the real main window, with images made on the fly
// and the open-file dialog answering what the test chose.
#pragma once

#include "../gui/main_window_fixture.h"
#include "anim/anim_script_page.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <string>

class QComboBox;
class QLineEdit;
class QListWidget;

namespace quorvale {

class Trackbar;

class AnimPageFixture : public quorvale_test::MainWindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Opaque colour of cell i of the test sheets: all different.
    static QRgb cellColour(int i);
    static constexpr QRgb kStageGrey = 0xFF808080u;

    /// A sheet of `columns` x `rows` cells of `cell` x `cell` pixels without
    /// spacing, cell i filled with cellColour(i).
    QString makeSheet(const std::string& name, int columns = 4, int rows = 2, int cell = 10);
    /// A grey base image.
    QString makeStage(const std::string& name, int width = 100, int height = 80);
    QString path(const std::string& name) const {
        return QString::fromStdString(dir_ + "/" + name);
    }
    std::string file(const std::string& name) const { return dir_ + "/" + name; }

    void load(const QString& image);
    void click(int id);
    /// Replaces a box's text as the author types it.
    void type(int id, const QString& text);
    /// Types the eight layout values.
    void typeLayout(int originX, int originY, int cellWidth, int cellHeight, int hSpacing,
                    int vSpacing, int cellsPerRow, int rowCount);
    /// Types a label and presses "添加/修改" with the layout values typed.
    void putSegment(const QString& label);
    /// Clicks the segment's entry in the list.
    void chooseSegment(const QString& label);
    void chooseMode(int index);
    void chooseCell(int entry);
    /// Types a duration, sets the loop box and presses "设置".
    void setDuration(int frames, bool loop);
    void moveSlider(int position);
    /// Moves the slider and presses the keyframe "添加/修改".
    void putKeyframe(int frame);

    QLineEdit* edit(int id) const;
    QComboBox* combo(int id) const;
    QListWidget* segmentList() const;
    QStringList segmentLabels() const;
    QStringList cellEntries() const;
    Trackbar* slider();
    QString infoText();
    /// One tick of the frame loop; the frame the canvas shows.
    QImage frame();

    std::string dir_;
    QString answer_;
    AnimScriptPage* page_ = nullptr;
};

} // namespace quorvale
