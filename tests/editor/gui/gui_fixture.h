// Helpers for tests on real widgets.
#pragma once

#include "forms/dialogs.h"
#include "shell/editor_page.h"
#include "shell/frame_list.h"

#include <QString>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <ostream>

/// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace quorvale_test {

/// Message boxes no test expects fail the test instead of blocking it.
void failOnUnexpectedMessages();

/// Message boxes recorded instead of shown while alive.
class MessageRecorder {
public:
    struct Message {
        QString title, text;
    };
    MessageRecorder();
    ~MessageRecorder();
    std::vector<Message> messages;
};

/// Answers the unsaved-changes question from a list, recording each
/// question and which page was shown when it was asked.
class QuestionRecorder {
public:
    explicit QuestionRecorder(std::vector<quorvale::SaveAnswer> answers);
    ~QuestionRecorder();
    struct Question {
        QString title, text;
    };
    std::vector<Question> questions;

private:
    std::vector<quorvale::SaveAnswer> answers_;
};

/// The answers to the question a load over unsaved changes asks: whether
/// the load then takes place, and whether the changes are saved first.
struct LoadAnswer {
    const char* what;
    quorvale::SaveAnswer answer;
    bool loaded, saved;
};
inline const LoadAnswer kLoadAnswers[] = {
    {"取消", quorvale::SaveAnswer::Cancel, false, false},
    {"不保存", quorvale::SaveAnswer::DontSave, true, false},
    {"保存", quorvale::SaveAnswer::Save, true, true},
};

/// Runs `load`, answering `answer` to the one question it must ask: whether
/// to save the changes of the page named `pageName`.
void answerTheLoadQuestion(const QString& pageName, quorvale::SaveAnswer answer,
                           const std::function<void()>& load);

/// A frame list of `count` frames with keyframes at the given indices.
class TestFrames : public quorvale::FrameList {
public:
    TestFrames(int32_t count, std::set<int32_t> set) : count_(count), set_(std::move(set)) {}
    int32_t frameCount() const override { return count_; }
    int32_t setAtOrBefore(int32_t p) const override;
    int32_t nextSetAfter(int32_t p) const override;

private:
    int32_t count_;
    std::set<int32_t> set_;
};

/// A page that records what the host tells it.
class TestPage : public quorvale::BlankPage {
public:
    explicit TestPage(int templateId = 133, QWidget* parent = nullptr)
        : BlankPage(templateId, parent) {}
    void timelineMoved(int32_t positions, int32_t cursor, int32_t regionStart) override {
        moves.push_back({positions, cursor, regionStart});
    }
    void activate() override { ++activations; }
    bool hasUnsavedChanges() const override { return unsaved; }
    bool saveChanges() override {
        ++saves;
        unsaved = !saveSucceeds;
        return saveSucceeds;
    }
    bool unsaved = false;
    bool saveSucceeds = true;
    int saves = 0;
    struct Move {
        int32_t positions, cursor, regionStart;
    };
    std::vector<Move> moves;
    int activations = 0;
};

/// Where tests put screenshots: build/screenshots.
std::string screenshotPath(const std::string& name);

/// Runs `act` with the real message boxes: the first box it opens is
/// grabbed to screenshotPath(`name`) and left with Escape (the question's
/// "取消"). Returns the box's text; afterwards boxes fail the test again.
QString screenshotOfBox(const std::string& name, const std::function<void()>& act);

} // namespace quorvale_test
