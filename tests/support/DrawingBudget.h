#pragma once
// Counts the drawing calls made on a canvas and stops a painter that passes its budget: the
// call past it throws, so a painter that would run for minutes fails at once.
#include <functional>
#include <stdexcept>

#include "platform/graphics/Graphics.h"

namespace testsupport {

struct TooMuchDrawing : std::runtime_error {
    TooMuchDrawing() : std::runtime_error("the painter passed its budget of drawing calls") {}
};

class DrawingBudget {
public:
    DrawingBudget(platform::TCanvas& canvas, long limit) : canvas_(canvas), limit_(limit)
    {
        canvas_.OnChanging = [this](platform::TObject*) {
            if (++count_ > limit_) throw TooMuchDrawing();
        };
    }
    ~DrawingBudget() { canvas_.OnChanging = nullptr; }
    DrawingBudget(const DrawingBudget&) = delete;
    DrawingBudget& operator=(const DrawingBudget&) = delete;

    // Runs the paint; false when it passed the budget.
    bool Within(const std::function<void()>& paint)
    {
        count_ = 0;
        try {
            paint();
        } catch (const TooMuchDrawing&) {
            return false;
        }
        return count_ <= limit_;
    }
    long Count() const { return count_; }

private:
    platform::TCanvas& canvas_;
    long limit_;
    long count_ = 0;
};

}  // namespace testsupport
