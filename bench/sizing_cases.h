#pragma once

// 启动器设计's cases of the benchmark, at the most stages a closed diagram may have (N = 32767:
// λ 2.5, Sm 0.1, λ1 2 and λ2 just below it): BM_SizeStarter the sizing's mathematics alone;
// BM_SizingCalculate 计算 in the real dialog, its table, figures and plot shown and painted.
void registerSizings();
