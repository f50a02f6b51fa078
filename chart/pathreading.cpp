/*
 * Measures the pointer's distance to the start and to both ends of each switch, then puts the
 * nearest into words if it is within reach.
 */
#include "pathreading.h"

#include "chartmath.h"
#include "pointerreading.h"

#include <cmath>
#include <limits>

namespace chart {

namespace {

QString fixed3(double value) {
    return QString::number(value, 'f', 3);
}

} // namespace

std::optional<QString> pathPointText(const StartingPath& path, QPointF pointer,
                                     const raster::CanvasScale& scale) {
    if (path.problem)
        return std::nullopt;
    // Measured in widget pixels, the unit of snapDistance, as the axes may be scaled differently.
    const auto distance = [&](double torque, double slip) {
        const QPointF at = scale.toDevice({plotX(torque), plotY(slip)});
        return std::hypot(at.x() - pointer.x(), at.y() - pointer.y());
    };
    // -1: the start; else the index of the switch.
    std::ptrdiff_t nearest = -1;
    double least = distance(path.startTorque, 1);
    for (std::size_t i = 0; i < path.switches.size(); ++i) {
        const PathSwitch& step = path.switches[i];
        // Only the two ends count, not the line between them.
        const double d =
            std::min(distance(step.torqueLeft, step.slip), distance(step.torqueReached, step.slip));
        // Strictly less, so on a tie the start or the earlier switch stays.
        if (d < least) {
            least = d;
            nearest = static_cast<std::ptrdiff_t>(i);
        }
    }
    // Negated so that a distance that is not a number also gives none.
    if (!(least <= snapDistance))
        return std::nullopt;
    if (nearest < 0)
        return QStringLiteral("启动  s = 1.000  T = %1").arg(fixed3(path.startTorque));
    const PathSwitch& step = path.switches[static_cast<std::size_t>(nearest)];
    // Index 0 reads as 第 1 次切换.
    QString text = QStringLiteral("第 %1 次切换  s = %2  T = %3 → %4")
                       .arg(nearest + 1)
                       .arg(fixed3(step.slip), fixed3(step.torqueLeft), fixed3(step.torqueReached));
    if (step.from == 1)
        text += QStringLiteral("  自然特性");
    return text;
}

} // namespace chart
