/*
 * Pairs object names with CORVANE_TEXT captions in one compile-time table, plus a lone toolbar
 * caption, all in the "gui" group; each text gives the Chinese caption followed by a key. Nothing
 * here runs: whatever sets captions reads kCommandCaptions and relies on objectName alone to reach
 * the right object.
 */
#pragma once

#include "text/text.h"

// The captions of the main window's menus, menu items and tool buttons, by object name, so that
// a change of language can set them again where the window built them.
namespace corvane::gui {

// One row of the table; an aggregate of a pointer and a constexpr Text, so the whole array can be
// built at compile time.
struct CommandCaption {
  // Points at a string literal, so it lives for the whole program. It has to equal the object's
  // name character for character, which is why odd spellings such as MNU_Option_SetLockLevel among
  // the MNU_Select_ rows, or MNU_Device_CheckBank, stay as they stand.
  const char* objectName;
  // Several rows share a Chinese caption yet carry their own key, as "编程" does for tool_program
  // and menu_program, so each can take a different wording in another language.
  text::Text caption;
};

// Kept apart from the table, which has no row for the toolbar itself.
inline constexpr text::Text kToolBarCaption = CORVANE_TEXT("gui", "工具栏", "tool_bar");

// Inline constexpr gives one definition however many files include the header. The length comes
// from the initializers, so a range-for or std::size over it picks up added rows with no other
// change.
inline constexpr CommandCaption kCommandCaptions[] = {
    {"Cmd_FileOpen", CORVANE_TEXT("gui", "打开", "tool_open")},
    {"Cmd_FileSave", CORVANE_TEXT("gui", "保存", "tool_save")},
    {"Cmd_DeviceSelect", CORVANE_TEXT("gui", "选器件", "tool_select_device")},
    {"Cmd_DeviceSignature", CORVANE_TEXT("gui", "特征字", "tool_signature")},
    {"Cmd_AutoExec", CORVANE_TEXT("gui", "自动", "tool_auto")},
    {"Cmd_DeviceErase", CORVANE_TEXT("gui", "擦除", "tool_erase")},
    {"Cmd_DeviceProgram", CORVANE_TEXT("gui", "编程", "tool_program")},
    {"Cmd_DeviceVerify", CORVANE_TEXT("gui", "校验", "tool_verify")},
    {"Cmd_DeviceLock", CORVANE_TEXT("gui", "加密", "tool_lock")},
    {"Cmd_DeviceRead", CORVANE_TEXT("gui", "读出", "tool_read")},
    {"Cmd_AppExit", CORVANE_TEXT("gui", "退出", "tool_exit")},
    {"MNU_File", CORVANE_TEXT("gui", "文件(&F)", "menu_file")},
    {"MNU_File_FileOpen", CORVANE_TEXT("gui", "装入文件", "menu_load_file")},
    {"MNU_File_FileSave", CORVANE_TEXT("gui", "保存文件", "menu_save_file")},
    {"MNU_File_Exit", CORVANE_TEXT("gui", "退出(&Q)", "menu_exit")},
    {"MNU_Edit", CORVANE_TEXT("gui", "编辑(&E)", "menu_edit")},
    {"MNU_Edit_Edit", CORVANE_TEXT("gui", "编辑", "menu_edit_buffer")},
    {"MNU_Edit_FillBuff", CORVANE_TEXT("gui", "填充缓冲区", "menu_fill_buffer")},
    {"MNU_Edit_Find", CORVANE_TEXT("gui", "查找", "menu_find")},
    {"MNU_Device", CORVANE_TEXT("gui", "操作器件(&D)", "menu_device")},
    {"MNU_Device_DeviceSelect", CORVANE_TEXT("gui", "选择器件", "menu_select_device")},
    {"MNU_ReadDeviceSignature", CORVANE_TEXT("gui", "读特征字", "menu_read_signature")},
    {"MNU_AutoExec", CORVANE_TEXT("gui", "自动操作", "menu_auto")},
    {"MNU_Device_Run", CORVANE_TEXT("gui", "运行操作", "menu_run")},
    {"MNU_Device_Program", CORVANE_TEXT("gui", "编程", "menu_program")},
    {"MNU_Device_Read", CORVANE_TEXT("gui", "读入", "menu_read")},
    {"MNU_Device_Verify", CORVANE_TEXT("gui", "校验", "menu_verify")},
    {"MNU_Device_Compare", CORVANE_TEXT("gui", "比较", "menu_compare")},
    {"MNU_Device_Lock", CORVANE_TEXT("gui", "加密", "menu_lock")},
    {"MNU_Device_Erase", CORVANE_TEXT("gui", "擦除", "menu_erase")},
    {"MNU_Device_CheckBank", CORVANE_TEXT("gui", "查空", "menu_blank_check")},
    {"MNU_Select", CORVANE_TEXT("gui", "选项(&S)", "menu_options")},
    {"MNU_Select_Setup", CORVANE_TEXT("gui", "设置", "menu_setup")},
    {"MNU_Select_SetCommPort", CORVANE_TEXT("gui", "设置通讯端口", "menu_serial_port")},
    {"MNU_Select_PortMapping", CORVANE_TEXT("gui", "端口映射...", "menu_port_mapping")},
    {"MNU_Select_SetAutoExecOption", CORVANE_TEXT("gui", "设置自动选项", "menu_auto_options")},
    {"MNU_Select_SetMusic", CORVANE_TEXT("gui", "设置音乐", "menu_music")},
    {"MNU_Select_SetBackgroundPhoto", CORVANE_TEXT("gui", "设置背景", "menu_background")},
    {"MNU_Option_SetLockLevel", CORVANE_TEXT("gui", "设置加密等级", "menu_lock_level")},
    {"MNU_Select_HugeNumber", CORVANE_TEXT("gui", "批量模式", "menu_batch_mode")},
    {"MNU_Select_TestOnLine", CORVANE_TEXT("gui", "联机测试", "menu_connection_test")},
    {"MNU_Option_ResetMachine", CORVANE_TEXT("gui", "复位机器", "menu_reset_programmer")},
    {"MNU_Select_SparseTransfer", CORVANE_TEXT("gui", "跳过空白数据块", "menu_sparse_transfer")},
    {"MNU_Window", CORVANE_TEXT("gui", "窗口(&W)", "menu_window")},
    {"MNU_Help", CORVANE_TEXT("gui", "帮助(&H)", "menu_help")},
    {"MNU_Help_Help", CORVANE_TEXT("gui", "帮助", "menu_help_topics")},
    {"MNU_Help_Service", CORVANE_TEXT("gui", "联系我们", "menu_contact_us")},
    {"MNU_Help_About", CORVANE_TEXT("gui", "关于编程器", "menu_about")},
};

}  // namespace corvane::gui
