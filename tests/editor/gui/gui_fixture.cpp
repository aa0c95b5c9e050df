/*
 * Replaces the app's message and save-question handlers for tests. The recorders capture what is
 * asked, and their destructors put back handlers that fail the test on any box.
 * answerTheLoadQuestion expects exactly one question. screenshotOfBox instead empties both
 * handlers, grabs and dismisses the first modal box from a zero-delay timer, and then restores the
 * failing handlers. TestFrames answers keyframe lookups from a sorted set.
 */
#include "gui_fixture.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace quorvale_test {

MessageRecorder::MessageRecorder() {
    quorvale::setMessageHandler([this](QWidget*, const QString& title, const QString& text) {
        messages.push_back({title, text});
    });
}

MessageRecorder::~MessageRecorder() {
    failOnUnexpectedMessages();
}

QuestionRecorder::QuestionRecorder(std::vector<quorvale::SaveAnswer> answers)
    : answers_(std::move(answers)) {
    quorvale::setSaveQuestionHandler([this](QWidget*, const QString& title, const QString& text) {
        questions.push_back({title, text});
        // The Nth question takes the Nth answer; a question past the end of the list records a
        // failure and cancels, so with two answers a third question gets Cancel.
        if (questions.size() > answers_.size()) {
            ADD_FAILURE() << "more questions than answers: " << text.toStdString();
            return quorvale::SaveAnswer::Cancel;
        }
        return answers_[questions.size() - 1];
    });
}

QuestionRecorder::~QuestionRecorder() {
    failOnUnexpectedMessages();
}

void failOnUnexpectedMessages() {
    quorvale::setSaveQuestionHandler([](QWidget*, const QString&, const QString& text) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return quorvale::SaveAnswer::DontSave;
    });
    quorvale::setMessageHandler([](QWidget*, const QString& title, const QString& text) {
        ADD_FAILURE() << "unexpected message box: " << title.toStdString() << ": "
                      << text.toStdString();
    });
}

int32_t TestFrames::setAtOrBefore(int32_t p) const {
    // upper_bound gives the first key above p, so the key before it is the last one at or below p:
    // with keys {2, 5}, p = 5 gives 5 and p = 1 gives -1.
    auto it = set_.upper_bound(p);
    if (it == set_.begin())
        return -1;
    return *--it;
}

int32_t TestFrames::nextSetAfter(int32_t p) const {
    auto it = set_.upper_bound(p);
    // With no key after p, the result is the frame count, one past the last frame.
    return it == set_.end() ? count_ : *it;
}

std::string screenshotPath(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(QUORVALE_SCREENSHOT_DIR);
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

void answerTheLoadQuestion(const QString& pageName, quorvale::SaveAnswer answer,
                           const std::function<void()>& load) {
    QuestionRecorder questions({answer});
    load();
    ASSERT_EQ(questions.questions.size(), 1u);
    EXPECT_EQ(questions.questions[0].title, QStringLiteral("Quorvale"));
    EXPECT_EQ(questions.questions[0].text,
              QStringLiteral("“%1”中的修改尚未保存，是否保存？").arg(pageName));
}

QString screenshotOfBox(const std::string& name, const std::function<void()>& act) {
    quorvale::setMessageHandler({});
    quorvale::setSaveQuestionHandler({});
    QString text;
    bool grabbed = false;
    // The timer only fires once act's modal box runs its event loop; if no modal box is active, it
    // does nothing and grabbed stays false.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        text = box->text();
        grabbed = box->grab().save(QString::fromStdString(screenshotPath(name)));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    // Should the box stay open, the test fails rather than hangs.
    QTimer::singleShot(5000, [] {
        if (QWidget* stuck = QApplication::activeModalWidget())
            stuck->close();
    });
    act();
    failOnUnexpectedMessages();
    EXPECT_TRUE(grabbed) << name;
    return text;
}

} // namespace quorvale_test
