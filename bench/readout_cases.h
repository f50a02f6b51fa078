#pragma once

// The read-out cases of the benchmark: BM_Readout/<N> is one pointer move over the chart of N
// stages, through the canvas's event, on the first stage's peak; BM_Readout/32767/axis the same
// beside the T = 0 axis, where the pointer lies near every stage that has shrunk into that
// column; BM_CopyTable/<N>[/<q>] the starter's table written and put on the clipboard.
void registerReadouts();
