// The history a page should have, kept beside a model changed directly: the
// model's state after each step, where the history stands, and the point of
// the last save.
#pragma once

#include <QUndoStack>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quorvale_test {

template <typename State> class ModelHistory {
public:
    explicit ModelHistory(State start) : steps_{std::move(start)} {}

    const State& now() const { return steps_[at_]; }

    /// A change to `next`, which is nothing when `same(next, now())`: a page
    /// takes no step that changes nothing. Otherwise the steps an undo left
    /// to redo go (a saved point among them can no longer be reached), and
    /// `next` is a new step; or, when `joins(now())` and the history does not
    /// stand at the saved point, `next` replaces the current step, which is
    /// no step at all once it is back to the step before.
    template <typename Same, typename Joins> void change(State next, Same same, Joins joins) {
        if (same(next, now()))
            return;
        steps_.resize(at_ + 1);
        if (saved_ > static_cast<int64_t>(at_))
            saved_ = -1;
        if (at_ > 0 && saved_ != static_cast<int64_t>(at_) && joins(now())) {
            steps_[at_] = std::move(next);
            if (same(steps_[at_], steps_[at_ - 1])) {
                steps_.pop_back();
                --at_;
            }
            return;
        }
        steps_.push_back(std::move(next));
        ++at_;
    }
    template <typename Same> void change(State next, Same same) {
        change(std::move(next), same, [](const State&) { return false; });
    }
    void undo() {
        if (at_ > 0)
            --at_;
    }
    void redo() {
        if (at_ + 1 < steps_.size())
            ++at_;
    }
    void save() { saved_ = static_cast<int64_t>(at_); }

    /// Whether `history` has the model's steps and stands where it does, and
    /// `unsaved` says whether it is away from the saved point.
    ::testing::AssertionResult matches(const QUndoStack& history, bool unsaved) const {
        const bool away = saved_ != static_cast<int64_t>(at_);
        if (history.count() == static_cast<int>(steps_.size()) - 1 &&
            history.index() == static_cast<int>(at_) && unsaved == away)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "history " << history.index() << " of " << history.count()
               << (unsaved ? ", unsaved" : ", saved") << "; model " << at_ << " of "
               << steps_.size() - 1 << (away ? ", unsaved" : ", saved");
    }

private:
    std::vector<State> steps_;
    size_t at_ = 0;
    int64_t saved_ = 0;
};

} // namespace quorvale_test
