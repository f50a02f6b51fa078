#pragma once

class QMenu;

namespace toolkit {

// Has `menu` tell assistive technology of its items as they stand whenever it is asked: each
// item's name, whether it is the one selected, whether it can be chosen, and a checkable item as
// a check box, checked or not. Over AT-SPI, Qt's own menu items never say that they can be
// checked, and of one that is not checked they say nothing at all; a check box a screen reader
// reads with its state. Items added to the menu later are told of the same way. Call once, before
// the menu is first shown.
void announceMenuItems(QMenu& menu);

} // namespace toolkit
