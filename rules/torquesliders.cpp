#include "torquesliders.h"

#include "redraw.h"

namespace rules {

void HScroll1_Change(const FormControls& form, int index)
{
    (void)index;
    chart::BTN_REDRAW_Click(form);
}

} // namespace rules
