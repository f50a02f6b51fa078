#pragma once

#include <QString>

namespace rules {

// What the leave-field checks tell the user, each in its own message box.
namespace message {
// Neither negative nor zero.
inline const QString notPositive = QStringLiteral("本参数不能为负数或零,请重新输入");
// Not negative.
inline const QString negative = QStringLiteral("本参数不能为负数,请重新输入");
// Neither negative nor above the overload multiple.
inline const QString notWithinOverload =
    QStringLiteral("本参数不能为负数或大于过载倍数,请重新输入");
// Neither below λav nor above 3.
inline const QString notWithinUpperBound = QStringLiteral("本参数不能为小于λav或大于3,请重新输入");
// Neither 0 or less nor above λav.
inline const QString notWithinLowerBound =
    QStringLiteral("本参数不能小于或等于0或大于λav,请重新输入");
} // namespace message

} // namespace rules
