#pragma once

class QWidget;

namespace corvane::app {
class Session;
}

namespace corvane::gui {

// 文件 → 保存地址范围…: asks for START:LENGTH and a file, and writes that part of the buffer as
// batch mode's --save FILE@START:LENGTH does.
void SaveRangeFromWindow(QWidget* parent, app::Session& session);

}  // namespace corvane::gui
