#pragma once

// The coupling of the torque bounds, λ1 · λ2 = λav², and their slider scale. Every step reads the
// texts and positions it needs afresh: on the window, a slider write that changes a position runs
// HScroll1_Change nested inside it, which rewrites both bounds.

#include "formcontrols.h"

#include <optional>
#include <string>

namespace rules {

// What the coupling reads and writes: λav, λ1 and λ2 (a parameter's strict number and its text)
// and the two torque sliders' positions, HScroll1(0) for λ1 and HScroll1(1) for λ2. On the window
// these are the controls; a copy of their values lets the coupling run without touching one.
class BoundControls {
public:
    virtual ~BoundControls() = default;
    virtual std::optional<double> value(int parameter) const = 0;
    virtual void setText(int parameter, const std::string& text) = 0;
    virtual int position(int slider) const = 0;
    // A position that differs from the slider's runs that slider's change nested inside the write.
    virtual void setPosition(int slider, int position) = 0;
};

// The window's own fields and sliders.
class WindowBounds final : public BoundControls {
public:
    explicit WindowBounds(const FormControls& form)
        : form_(form) {}
    std::optional<double> value(int parameter) const override;
    void setText(int parameter, const std::string& text) override;
    int position(int slider) const override;
    void setPosition(int slider, int position) override;

private:
    const FormControls& form_;
};

// The bound a coupling starts from: λ1 on HScroll1(0) or λ2 on HScroll1(1).
enum class Bound { upper, lower };

// The leading bound sets its slider; the other bound is λav² over it, and its slider follows.
void coupleBounds(const FormControls& form, Bound leading);

// The second half of the coupling, for a leading bound whose field already holds its value: the
// other bound becomes λav² over it, and the other slider follows.
void otherBoundFollows(BoundControls& bounds, Bound leading);

// A bound written onto a slider: bound · 1000 rounded, held within the slider's 1..3000. A bound
// that is no number has no position and writes nothing.
void writeBoundPosition(BoundControls& bounds, int slider, std::optional<double> bound);

} // namespace rules
