#include "startersizing.h"

#include "chartmath.h"
#include "numbers.h"
#include "startermath.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace chart {

namespace {

bool positiveNumber(double value) {
    return std::isfinite(value) && value > 0;
}

// Sums of many positive terms kept to the last digit (Neumaier's compensated sum).
class ExactSum {
public:
    void add(double term) {
        const double sum = sum_ + term;
        compensation_ +=
            std::abs(sum_) >= std::abs(term) ? (sum_ - sum) + term : (term - sum) + sum_;
        sum_ = sum;
    }
    double value() const { return sum_ + compensation_; }

private:
    double sum_ = 0;
    double compensation_ = 0;
};

// The 15-point Kronrod rule and the 7-point Gauss rule inside it, on [−1, 1]: the nodes from the
// outside in, the last the middle; the Gauss rule uses every second node.
constexpr std::array<double, 8> kronrodNodes = {
    0.991455371120812639206854697526329, 0.949107912342758524526189684047851,
    0.864864423359769072789712788640926, 0.741531185599394439863864773280788,
    0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
    0.207784955007898467600689403773245, 0.0};
constexpr std::array<double, 8> kronrodWeights = {
    0.022935322010529224963732008058970, 0.063092092629978553290700663189204,
    0.104790010322250183839876322541518, 0.140653259715525918745189590510238,
    0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
    0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
constexpr std::array<double, 4> gaussWeights = {
    0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
    0.381830050505118944950369775488975, 0.417959183673469387755102040816327};

struct Piece {
    double from;
    double to;
    double value;
    double error;
};

Piece kronrodPiece(const std::function<double(double)>& f, double from, double to) {
    const double middle = 0.5 * (from + to);
    const double half = 0.5 * (to - from);
    const double centre = f(middle);
    double kronrod = centre * kronrodWeights[7];
    double gauss = centre * gaussWeights[3];
    for (int i = 0; i < 7; ++i) {
        const double offset = half * kronrodNodes[i];
        const double pair = f(middle - offset) + f(middle + offset);
        kronrod += kronrodWeights[i] * pair;
        if (i % 2 == 1)
            gauss += gaussWeights[i / 2] * pair;
    }
    return {from, to, kronrod * half, std::abs((kronrod - gauss) * half)};
}

// The most pieces an integral is cut into; the integrands here, smooth and bounded, need a few.
constexpr std::size_t mostPieces = 1000;

// Kloss in u = s / sk above the load (chartmath.h), in w = ln(u − a): what every stage's time and
// heat come from.
struct LoadedKloss : KlossAboveLoad {
    using KlossAboveLoad::KlossAboveLoad;

    // With u = a + e^w, du = (u − a) dw, so du / (μ − TL/Tn) = perExcess(u) dw: the pole of
    // 1 / (μ − TL/Tn) at the load's point is gone, and the integrands below are smooth and bounded
    // for every w.
    double u(double w) const { return a + std::exp(w); }
    double timeIntegrand(double w) const { return perExcess(u(w)); }
    double heatIntegrand(double w) const {
        const double v = u(w);
        return v * torquePerExcess(v);
    }
    double w(double u) const { return std::log(u - a); }

    // ∫ du / (μ − TL/Tn) over u(wLow) … u(wHigh).
    double timeIntegral(double wLow, double wHigh) const {
        return integrate([this](double w) { return timeIntegrand(w); }, wLow, wHigh);
    }
};

// I₂ / I2n at u = s / sk on any stage: √(μ · u · Sm / sₙ), the same at one u on every stage.
double relativeRotorCurrent(const SizingInputs& in, double ratedSlip, double u) {
    return std::sqrt(klossTorque(in.lambda, u, 1) * u * in.Sm / ratedSlip);
}

void appendCell(std::string& text, double value, char after) {
    numbers::appendDoubleText(text, value);
    text += after;
}

} // namespace

double integrate(const std::function<double(double)>& f, double from, double to, double relative) {
    if (!(from != to))
        return 0;
    // The piece with the largest error is halved until the errors together are small enough.
    std::vector<Piece> pieces{kronrodPiece(f, from, to)};
    while (pieces.size() < mostPieces) {
        ExactSum value;
        ExactSum error;
        std::size_t worst = 0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            value.add(pieces[i].value);
            error.add(pieces[i].error);
            if (pieces[i].error > pieces[worst].error)
                worst = i;
        }
        if (!(error.value() > relative * std::abs(value.value())))
            break;
        const Piece halved = pieces[worst];
        const double middle = 0.5 * (halved.from + halved.to);
        if (!(middle != halved.from && middle != halved.to))
            break;
        pieces[worst] = kronrodPiece(f, halved.from, middle);
        pieces.push_back(kronrodPiece(f, middle, halved.to));
    }
    ExactSum total;
    for (const Piece& piece : pieces)
        total.add(piece.value);
    return total.value();
}

std::variant<StarterSizing, SizingProblem> sizeStarter(const SizingInputs& in) {
    if (!positiveNumber(in.lambda))
        return SizingProblem::lambdaNoValue;
    if (!positiveNumber(in.Sm))
        return SizingProblem::SmNoValue;
    if (!(in.lambda >= 1))
        return SizingProblem::lambdaBelowRated;
    if (!positiveNumber(in.lambda1))
        return SizingProblem::lambda1NoValue;
    if (in.lambda1 > in.lambda)
        return SizingProblem::lambda1AboveOverload;
    if (!positiveNumber(in.lambda2))
        return SizingProblem::lambda2NoValue;
    const std::variant<ClosedDiagram, ClosingProblem> design =
        closeDiagram(in.lambda, in.Sm, in.lambda1, in.lambda2);
    if (const auto* problem = std::get_if<ClosingProblem>(&design)) {
        switch (*problem) {
        case ClosingProblem::noValue:
            return SizingProblem::lambda2NoValue;
        case ClosingProblem::boundsNotApart:
            return SizingProblem::lambda2NotBelow1;
        case ClosingProblem::boundAboveOverload:
            return SizingProblem::lambda1AboveOverload;
        case ClosingProblem::noStageNeeded:
            return SizingProblem::lambda1NoStage;
        case ClosingProblem::tooManyStages:
            return SizingProblem::lambda2TooClose;
        }
    }
    const ClosedDiagram closed = std::get<ClosedDiagram>(design);
    if (!(std::isfinite(in.load) && in.load >= 0 && in.load < closed.lambda2))
        return SizingProblem::loadOutOfRange;
    const std::array<std::pair<double, SizingProblem>, 5> rating = {{
        {in.ratedPower, SizingProblem::ratedPowerNoValue},
        {in.synchronousSpeed, SizingProblem::synchronousSpeedNoValue},
        {in.inertia, SizingProblem::inertiaNoValue},
        {in.rotorVoltage, SizingProblem::rotorVoltageNoValue},
        {in.ratedRotorCurrent, SizingProblem::ratedRotorCurrentNoValue},
    }};
    for (const auto& [value, problem] : rating)
        if (!positiveNumber(value))
            return problem;

    StarterSizing sizing{};
    sizing.inputs = in;
    sizing.closed = closed;
    // sₙ = Sm · x(1), the stable branch's slip for μ = 1, which λ ≥ 1 has.
    const std::optional<double> ratedSlip = stableBranchSlip(in.lambda, in.Sm, 1);
    if (!ratedSlip)
        return SizingProblem::lambdaBelowRated;
    constexpr double pi = std::numbers::pi;
    const double sn = *ratedSlip;
    const double ratedSpeed = in.synchronousSpeed * (1 - sn);
    const double omega0 = 2 * pi * in.synchronousSpeed / 60;
    const double Tn = in.ratedPower * 1000 / (2 * pi * ratedSpeed / 60);
    const double TM = in.inertia * omega0 / Tn;
    const double r2 = sn * in.rotorVoltage / (std::numbers::sqrt3 * in.ratedRotorCurrent);
    sizing.ratedSlip = sn;
    sizing.ratedTorque = Tn;
    sizing.mechanicalTimeConstant = TM;
    sizing.rotorResistance = r2;

    const LoadedKloss kloss(in.lambda, in.load);
    sizing.loadSlip = in.Sm * kloss.a;
    // The closing has found x(λ1) already; asked again, it is there as long as the closing and the
    // torque agree on the peak.
    const std::optional<double> x1Ratio = stableSlipRatio(in.lambda, in.lambda1);
    if (!x1Ratio)
        return SizingProblem::lambda1AboveOverload;
    const double x1 = *x1Ratio;
    const double x2 = x1 / closed.q;
    // Every stage runs from u = x(λ1) down to u = x(λ2'); stage N's standstill, u = 1 / sk_N, is
    // x(λ1) too, as the diagram is closed.
    // A load a hair below λ2' may lie on x(λ2') or beyond once rounded: the motor would stall.
    if (!(x2 > kloss.a))
        return SizingProblem::loadOutOfRange;
    const double w1 = kloss.w(x1);
    const double w2 = kloss.w(x2);
    const double timeIntegral = kloss.timeIntegral(w2, w1);
    const double heatIntegral =
        integrate([&kloss](double w) { return kloss.heatIntegrand(w); }, w2, w1);
    sizing.stageTimeIntegral = timeIntegral;

    // sk_k = Sm · q'^k, from the logarithm of q'^N = 1 / (Sm · x(λ1)), so that the last stage's
    // digits are as good as the first's.
    const int N = closed.N;
    const double span = -(std::log(in.Sm) + std::log(x1));
    const double step = span / N;
    // sk − sk−1 = sk · (1 − 1 / q'), which for q' near 1 a subtraction would lose.
    const double sectionShare = -std::expm1(-step);
    const auto criticalSlip = [&](int k) { return in.Sm * std::exp(step * k); };

    // The heat of stage k, E_k = J ω₀² sk² · heatIntegral, goes to its sections in proportion to
    // their resistance: ΔR_j takes ΔR_j / R_k of it, with R_k = r₂ · sk / Sm. So ΔR_j's share over
    // the start is ΔR_j · J ω₀² · heatIntegral · Sm / r₂ · Σ_{k ≥ j} sk.
    std::vector<double> laterSlips(static_cast<std::size_t>(N) + 2, 0);
    {
        ExactSum sum;
        for (int k = N; k >= 1; --k) {
            sum.add(criticalSlip(k));
            laterSlips[static_cast<std::size_t>(k)] = sum.value();
        }
    }
    const double heatScale = in.inertia * omega0 * omega0 * heatIntegral;

    sizing.stages.reserve(static_cast<std::size_t>(N));
    ExactSum elapsed;
    ExactSum sectionsEnergy;
    double startSlip = 1;
    const auto current = [&](double s, double sk) {
        return in.ratedRotorCurrent * relativeRotorCurrent(in, sn, s / sk);
    };
    for (int k = N; k >= 1; --k) {
        SizedStage stage{};
        const double sk = criticalSlip(k);
        stage.stage = k;
        stage.criticalSlip = sk;
        stage.resistance = r2 * sk / in.Sm;
        stage.section = stage.resistance * sectionShare;
        stage.startSlip = startSlip;
        stage.switchSlip = sk * x2;
        stage.startCurrent = current(stage.startSlip, sk);
        stage.switchCurrent = current(stage.switchSlip, sk);
        stage.time = TM * sk * timeIntegral;
        elapsed.add(stage.time);
        stage.elapsed = elapsed.value();
        stage.sectionEnergy =
            heatScale * (sk * sectionShare) * laterSlips[static_cast<std::size_t>(k)];
        sectionsEnergy.add(stage.sectionEnergy);
        sizing.stages.push_back(stage);
        startSlip = stage.switchSlip;
    }
    sizing.startTime = elapsed.value();
    sizing.sectionsEnergy = sectionsEnergy.value();

    const std::array<double, 8> figures = {Tn,
                                           TM,
                                           r2,
                                           sizing.startTime,
                                           sizing.sectionsEnergy,
                                           sizing.stages.back().sectionEnergy,
                                           sizing.stages.front().startCurrent,
                                           sizing.stages.back().time};
    for (double figure : figures)
        if (!positiveNumber(figure))
            return SizingProblem::beyondRange;
    return sizing;
}

std::vector<std::string> sizingColumns() {
    return {"级",         "R/Ω",        "ΔR/Ω",   "起始转差率", "切换转差率",
            "起始电流/A", "切换电流/A", "时间/s", "累计时间/s", "段能量/kJ"};
}

SizingRow sizingRow(const SizedStage& stage) {
    return {static_cast<double>(stage.stage),
            stage.resistance,
            stage.section,
            stage.startSlip,
            stage.switchSlip,
            stage.startCurrent,
            stage.switchCurrent,
            stage.time,
            stage.elapsed,
            stage.sectionEnergy / 1000};
}

std::vector<SizingFigure> sizingFigures(const StarterSizing& sizing) {
    return {
        {"r2/Ω", sizing.rotorResistance},
        {"Tn/(N·m)", sizing.ratedTorque},
        {"TM/s", sizing.mechanicalTimeConstant},
        {"启动时间/s", sizing.startTime},
        {"电阻总能量/kJ", sizing.sectionsEnergy / 1000},
        {"负载转差率 sL", sizing.loadSlip},
        {"级数 N", static_cast<double>(sizing.closed.N), true},
        {"公比 q'", sizing.closed.q},
        {"λ2'", sizing.closed.lambda2},
    };
}

std::string sizingTable(const StarterSizing& sizing) {
    std::string text;
    // Ten numbers of up to 22 characters a row.
    text.reserve((sizing.stages.size() + 12) * 200);
    const std::vector<std::string> columns = sizingColumns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        text += columns[i] + (i + 1 < columns.size() ? '\t' : '\n');
    for (const SizedStage& stage : sizing.stages) {
        const SizingRow row = sizingRow(stage);
        for (std::size_t i = 0; i < row.size(); ++i)
            appendCell(text, row[i], i + 1 < row.size() ? '\t' : '\n');
    }
    text += '\n';
    for (const SizingFigure& figure : sizingFigures(sizing)) {
        text += figure.name;
        text += '\t';
        appendCell(text, figure.value, '\n');
    }
    return text;
}

StartTrace startTrace(const StarterSizing& sizing, int resolution) {
    const SizingInputs& in = sizing.inputs;
    const LoadedKloss kloss(in.lambda, in.load);
    const double x1 = *stableSlipRatio(in.lambda, in.lambda1);
    const double x2 = x1 / sizing.closed.q;
    const double w1 = kloss.w(x1);
    const double w2 = kloss.w(x2);
    const double TM = sizing.mechanicalTimeConstant;
    const auto currentAt = [&](double u) { return relativeRotorCurrent(in, sizing.ratedSlip, u); };

    // One stage's run in w, evenly: w_0 = w(x(λ1)) … w_M = w(x(λ2')), and the time to each from
    // the stage's start over TM · sk. The same for every stage.
    constexpr int shapePieces = 32;
    std::array<double, shapePieces + 1> shapeU{};
    std::array<double, shapePieces + 1> shapeTime{};
    shapeU[0] = x1;
    for (int i = 1; i <= shapePieces; ++i) {
        const double wi = w1 + (w2 - w1) * i / shapePieces;
        const double wBefore = w1 + (w2 - w1) * (i - 1) / shapePieces;
        shapeU[static_cast<std::size_t>(i)] = i == shapePieces ? x2 : kloss.u(wi);
        shapeTime[static_cast<std::size_t>(i)] =
            shapeTime[static_cast<std::size_t>(i - 1)] + kloss.timeIntegral(wi, wBefore);
    }

    const double lastStageTime = sizing.stages.back().time;
    StartTrace trace;
    trace.endTime = sizing.startTime + lastStageTime;
    const double piece = trace.endTime / std::max(1, resolution);
    trace.points.reserve(sizing.stages.size() * 3 + 2 * shapePieces);
    trace.switches.reserve(sizing.stages.size());
    double stageStart = 0;
    for (std::size_t index = 0; index < sizing.stages.size(); ++index) {
        const SizedStage& stage = sizing.stages[index];
        const int pieces =
            std::clamp(static_cast<int>(std::ceil(stage.time / piece)), 1, shapePieces);
        const double scale = TM * stage.criticalSlip;
        trace.points.push_back(
            {stageStart, 1 - stage.startSlip, stage.startCurrent / in.ratedRotorCurrent});
        for (int j = 1; j < pieces; ++j) {
            const auto i = static_cast<std::size_t>(j * shapePieces / pieces);
            trace.points.push_back({stageStart + scale * shapeTime[i],
                                    1 - stage.criticalSlip * shapeU[i], currentAt(shapeU[i])});
        }
        trace.points.push_back(
            {stage.elapsed, 1 - stage.switchSlip, stage.switchCurrent / in.ratedRotorCurrent});
        stageStart = stage.elapsed;
        // On the next stage, or the natural characteristic, at λ1 again.
        const double nextSk =
            index + 1 < sizing.stages.size() ? sizing.stages[index + 1].criticalSlip : in.Sm;
        trace.switches.push_back(
            {stage.elapsed, 1 - stage.switchSlip, currentAt(stage.switchSlip / nextSk)});
    }

    // On the natural characteristic: t = TM · Sm · ∫ dw from w(x(λ1)), sampled evenly in time and
    // each point found by Newton's method on that integral, which falls at a rate between the
    // integrand's bounds.
    constexpr int naturalPieces = 48;
    double w = w1;
    const double naturalScale = TM * in.Sm;
    trace.points.push_back({sizing.startTime, 1 - in.Sm * x1, currentAt(x1)});
    for (int j = 1; j <= naturalPieces; ++j) {
        const double wanted = lastStageTime * j / naturalPieces / naturalScale;
        for (int iteration = 0; iteration < 60; ++iteration) {
            const double reached = kloss.timeIntegral(w, w1);
            const double move = (reached - wanted) / kloss.timeIntegrand(w);
            w += move;
            if (!(std::abs(move) > 1e-13 * std::max(1.0, std::abs(w))))
                break;
        }
        const double u = kloss.u(w);
        trace.points.push_back(
            {sizing.startTime + lastStageTime * j / naturalPieces, 1 - in.Sm * u, currentAt(u)});
    }
    return trace;
}

} // namespace chart
