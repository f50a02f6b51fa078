#pragma once

// The starter design's cases of the benchmark, at the largest chart whose stages all stay
// distinct (N = 32767, q = 1.0001): BM_StartingPath the path through all the stages worked out
// with the polyline it is drawn as; BM_StarterTable the starter's table written, the switches'
// columns and the grading included, without the clipboard; BM_PathOn and BM_PathOff 显示启动过程
// checked or unchecked in the real window and the canvas painted with or without the path.
void registerDesigns();
