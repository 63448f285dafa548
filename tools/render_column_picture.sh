#!/usr/bin/env bash
# Re-renders assets/distillation_column_t1_arrowL2T.png (370 x 460) from its
# source assets/src/distillation_column.svg, and writes the canvas with the
# diagram texts on it to build/column_picture_overlay.png for checking by eye.
# Usage: tools/render_column_picture.sh [SCALING]   (pixels per point, default 1.35)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target corvane-render-picture
QT_QPA_PLATFORM=offscreen build/tools/corvane-render-picture \
  assets/src/distillation_column.svg assets/distillation_column_t1_arrowL2T.png \
  build/column_picture_overlay.png "${1:-1.35}"
echo "wrote assets/distillation_column_t1_arrowL2T.png and build/column_picture_overlay.png"
