#pragma once

// Sizing a graded starter for a workshop: the diagram closed as 闭合启动图 closes it, and from the
// motor's rating the sections in ohms, the currents they carry, the time on every stage and the
// heat each section takes, per phase of a star-connected rotor.
//
// With T/Tn = μ(s) the Kloss torque of chartmath.h and u = s / sk, every stage of a closed diagram
// runs the same stretch of its characteristic, from u = x(λ1) down to u = x(λ2'), and its times and
// heat are those of the natural characteristic scaled by sk and sk². So one pair of integrals over
// u serves all N stages, and N = 32767 costs no more quadrature than N = 1:
//
//   time   t_k = TM · sk · ∫ du / (μ − TL/Tn)      heat   E_k = J ω₀² · sk² · ∫ u μ / (μ − TL/Tn)
//   du
//
// both taken in w = ln(u − x(TL/Tn)), through the torque above the load factored in chartmath.h
// (KlossAboveLoad), which keeps its digits where μ comes close to TL/Tn at the switch.

#include "starterdesign.h"

#include <array>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace chart {

struct SizingInputs {
    double lambda;            // λ, the motor's overload multiple
    double Sm;                // the natural characteristic's critical slip
    double lambda1;           // the upper switching torque, kept
    double lambda2;           // the lower switching torque asked for; the closed diagram's is λ2'
    double load;              // TL/Tn
    double ratedPower;        // Pn, kW
    double synchronousSpeed;  // n0, r/min
    double inertia;           // J, kg·m²
    double rotorVoltage;      // E20, V, the rotor's open-circuit voltage between slip rings
    double ratedRotorCurrent; // I2n, A
};

// One stage as the motor passes it: from its starting slip, where it gives λ1, to its switching
// slip, where it has fallen to λ2'.
struct SizedStage {
    int stage;            // k, N … 1
    double resistance;    // R_k, Ω, the rotor circuit on this stage
    double section;       // ΔR_k = R_k − R_{k−1}, Ω, switched out at the end of this stage
    double startSlip;     // where it is switched in (stage N: at standstill, 1)
    double switchSlip;    // where it is switched out
    double startCurrent;  // I₂, A, at the starting slip
    double switchCurrent; // I₂, A, at the switching slip
    double time;          // t_k, s
    double elapsed;       // the time from standstill to this stage's switch, s
    double sectionEnergy; // the heat ΔR_k takes over the whole start, J, three phases together
    double criticalSlip;  // sk = Sm · q'^k
};

struct StarterSizing {
    SizingInputs inputs;
    ClosedDiagram closed;
    double ratedSlip;              // sₙ, where Kloss gives Tn
    double ratedTorque;            // Tn, N·m
    double mechanicalTimeConstant; // TM = J ω₀ / Tn, s
    double rotorResistance;        // r₂, Ω
    double loadSlip;               // sL, where the natural characteristic gives TL/Tn
    double startTime;              // standstill to the last switch, s
    double sectionsEnergy;         // the heat of all sections, J
    // ∫ du / (μ − TL/Tn) over one stage's stretch, x(λ2') … x(λ1): t_k = TM · sk · this.
    double stageTimeIntegral;
    std::vector<SizedStage> stages; // in the order the motor passes them: stage N first
};

// Which input stands in the way, so that the dialog can name its field.
enum class SizingProblem {
    lambdaNoValue,    // the window's λ is not a positive number
    SmNoValue,        // the window's Sm is not a positive number
    lambdaBelowRated, // λ below 1: the motor never gives its rated torque, there is no sₙ
    lambda1NoValue,   // λ1 not a positive number
    lambda1AboveOverload,
    lambda1NoStage,    // Sm · x(λ1) ≥ 1: the motor starts at λ1 or below without a starter
    lambda2NoValue,    // λ2 not a positive number
    lambda2NotBelow1,  // λ2 ≥ λ1
    lambda2TooClose,   // more than 32767 stages
    loadOutOfRange,    // TL/Tn not finite, below 0, or not below λ2'
    ratedPowerNoValue, // the rest: not a finite number above 0
    synchronousSpeedNoValue,
    inertiaNoValue,
    rotorVoltageNoValue,
    ratedRotorCurrentNoValue,
    beyondRange, // every input in range, but a figure overflows (or vanishes)
};

// The whole sizing, or the first input, in the order above, that stands in its way.
std::variant<StarterSizing, SizingProblem> sizeStarter(const SizingInputs& inputs);

// ∫ f over [from, to] by adaptive Gauss–Kronrod (7/15 points): the piece whose two estimates
// differ most is halved until the differences together are within `relative` of the whole, in at
// most a thousand pieces.
double integrate(const std::function<double(double)>& f, double from, double to,
                 double relative = 1e-14);

// The table the dialog copies: the header 级 R/Ω ΔR/Ω 起始转差率 切换转差率 起始电流/A 切换电流/A
// 时间/s 累计时间/s 段能量/kJ, one row per stage in the order the motor passes them, tab-separated
// in double text; then an empty line and "name<TAB>value" lines for r2, Tn, TM, the start time,
// the sections' energy, sL, N, q' and λ2'. Every line ends in a line feed.
std::string sizingTable(const StarterSizing& sizing);

// The summary's names and values as the table's closing lines hold them.
struct SizingFigure {
    const char* name;
    double value;
    bool whole = false; // a count, written without a point
};
std::vector<SizingFigure> sizingFigures(const StarterSizing& sizing);

// The table's column headers.
std::vector<std::string> sizingColumns();

// A stage's row as the table has it, in the order of sizingColumns(): its number, the figures, the
// section's energy in kJ.
using SizingRow = std::array<double, 10>;
SizingRow sizingRow(const SizedStage& stage);

// The start against time, for the dialog's plot: n/n₀ and I₂/I2n from standstill to the last
// switch, then on the natural characteristic for as long again as the last stage took. A switch
// is two points at one time (the current steps up there); the dots are at the switches.
struct TracePoint {
    double time;    // s
    double speed;   // n/n₀
    double current; // I₂/I2n
};
struct StartTrace {
    std::vector<TracePoint> points;
    std::vector<TracePoint> switches; // stage N's switch first, each after the current's step
    double endTime;                   // s
};

// `resolution` is how many pieces the whole time axis is seen in: a stage shorter than one
// piece is drawn by its ends alone.
StartTrace startTrace(const StarterSizing& sizing, int resolution = 800);

} // namespace chart
