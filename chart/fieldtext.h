#pragma once

// Reading a field's text as a number and writing a number back, by the rules of numbers.h.
// Each read takes the field's text afresh.

#include <QLineEdit>

#include <optional>
#include <string>

namespace chart {

std::optional<double> strictNumberOf(const QLineEdit& field);
double leadingNumberOf(const QLineEdit& field);
void setFieldText(QLineEdit& field, const std::string& text);

} // namespace chart
