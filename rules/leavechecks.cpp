#include "leavechecks.h"

#include "redraw.h"

namespace rules {

void PARA1_LostFocus(const FormControls& form, int index)
{
    (void)index;
    chart::BTN_REDRAW_Click(form);
}

} // namespace rules
