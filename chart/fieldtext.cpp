#include "fieldtext.h"

#include "numbers.h"

namespace chart {

std::optional<double> strictNumberOf(const QLineEdit& field) {
    return numbers::strictNumber(field.text().toStdString());
}

double leadingNumberOf(const QLineEdit& field) {
    return numbers::leadingNumber(field.text().toStdString());
}

void setFieldText(QLineEdit& field, const std::string& text) {
    field.setText(QString::fromStdString(text));
    // A written number is read from its first digit, however narrow the field.
    field.setCursorPosition(0);
}

} // namespace chart
