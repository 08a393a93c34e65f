#pragma once

#include "text/text.h"

// The main window's menu titles and the tool bar's own words; the commands' captions are in
// app/texts/command_texts.h; 停止 and the refusal are in gui_texts.h.
namespace corvane::gui {

inline constexpr text::Text kFileMenuTitle = CORVANE_TEXT("gui", "文件(&F)", "menu_file");
inline constexpr text::Text kEditMenuTitle = CORVANE_TEXT("gui", "编辑(&E)", "menu_edit");
inline constexpr text::Text kDeviceMenuTitle = CORVANE_TEXT("gui", "操作器件(&D)", "menu_device");
inline constexpr text::Text kOptionsMenuTitle = CORVANE_TEXT("gui", "选项(&S)", "menu_options");
inline constexpr text::Text kWindowMenuTitle = CORVANE_TEXT("gui", "窗口(&W)", "menu_window");
inline constexpr text::Text kHelpMenuTitle = CORVANE_TEXT("gui", "帮助(&H)", "menu_help");
inline constexpr text::Text kToolBarTitle = CORVANE_TEXT("gui", "工具栏", "tool_bar");

}  // namespace corvane::gui
