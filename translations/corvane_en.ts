<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>app</name>
    <message>
        <source>the built-in emulator instead of a serial port</source>
        <comment>option_help_simulate</comment>
        <translation>the built-in emulator instead of a serial port</translation>
    </message>
    <message>
        <source>show this text</source>
        <comment>option_help_help</comment>
        <translation>show this text</translation>
    </message>
    <message>
        <source>show the program&apos;s version</source>
        <comment>option_help_version</comment>
        <translation>show the program&apos;s version</translation>
    </message>
    <message>
        <source>print Com1 to Com8 with device, state and description, and the serial
devices no number leads to, then exit</source>
        <comment>option_help_list_ports</comment>
        <translation>print Com1 to Com8 with device, state and description, and the serial
devices no number leads to, then exit</translation>
    </message>
    <message>
        <source>run the commands given, without a window</source>
        <comment>option_help_batch</comment>
        <translation>run the commands given, without a window</translation>
    </message>
    <message>
        <source>run on several ports at once, e.g. 5-8 or 5,6,/dev/ttyACM0: each port
runs the whole line in a process of its own, its lines led by [Com5]</source>
        <comment>option_help_gang</comment>
        <translation>run on several ports at once, e.g. 5-8 or 5,6,/dev/ttyACM0: each port
runs the whole line in a process of its own, its lines led by [Com5]</translation>
    </message>
    <message>
        <source>a port number (1 to 255) or a device path (default: the saved port)</source>
        <comment>option_help_port</comment>
        <translation>a port number (1 to 255) or a device path (default: the saved port)</translation>
    </message>
    <message>
        <source>the device, by exact name (default: the saved device, or the program&apos;s
only one)</source>
        <comment>option_help_device</comment>
        <translation>the device, by exact name (default: the saved device, or the program&apos;s
only one)</translation>
    </message>
    <message>
        <source>load a program file, HEX or S-records by its first record, else by its
name; with @ADDR its address 0 (a binary&apos;s first byte) lands at ADDR</source>
        <comment>option_help_load</comment>
        <translation>load a program file, HEX or S-records by its first record, else by its
name; with @ADDR its address 0 (a binary&apos;s first byte) lands at ADDR</translation>
    </message>
    <message>
        <source>fill the buffer with one value (e.g. 0xFF, &amp;HFF, 90); --load lays its
file over it</source>
        <comment>option_help_fill</comment>
        <translation>fill the buffer with one value (e.g. 0xFF, &amp;HFF, 90); --load lays its
file over it</translation>
    </message>
    <message>
        <source>go on after a signature mismatch (default: stop)</source>
        <comment>option_help_continue</comment>
        <translation>go on after a signature mismatch (default: stop)</translation>
    </message>
    <message>
        <source>lock level of the automatic sequence (not with lock)</source>
        <comment>option_help_lock_level</comment>
        <translation>lock level of the automatic sequence (not with lock)</translation>
    </message>
    <message>
        <source>leave the signature check out of the automatic sequence</source>
        <comment>option_help_no_signature</comment>
        <translation>leave the signature check out of the automatic sequence</translation>
    </message>
    <message>
        <source>leave the erase out of the automatic sequence</source>
        <comment>option_help_no_erase</comment>
        <translation>leave the erase out of the automatic sequence</translation>
    </message>
    <message>
        <source>leave the blank check out of the automatic sequence</source>
        <comment>option_help_no_blank</comment>
        <translation>leave the blank check out of the automatic sequence</translation>
    </message>
    <message>
        <source>leave programming out of the automatic sequence</source>
        <comment>option_help_no_program</comment>
        <translation>leave programming out of the automatic sequence</translation>
    </message>
    <message>
        <source>leave the verify out of the automatic sequence</source>
        <comment>option_help_no_verify</comment>
        <translation>leave the verify out of the automatic sequence</translation>
    </message>
    <message>
        <source>leave locking out of the automatic sequence</source>
        <comment>option_help_no_lock</comment>
        <translation>leave locking out of the automatic sequence</translation>
    </message>
    <message>
        <source>
after the commands, write the device&apos;s part of the buffer, or LEN bytes
from START, in the format the extension names; an old file is replaced
only by a complete one</source>
        <comment>option_help_save</comment>
        <translation>
after the commands, write the device&apos;s part of the buffer, or LEN bytes
from START, in the format the extension names; an old file is replaced
only by a complete one</translation>
    </message>
    <message>
        <source>compare writes every differing byte to FILE as CSV</source>
        <comment>option_help_diff</comment>
        <translation>compare writes every differing byte to FILE as CSV</translation>
    </message>
    <message>
        <source>program and verify only the blocks that are not all 0xFF; verify still
proves the skipped blocks blank (default: the whole device)</source>
        <comment>option_help_sparse</comment>
        <translation>program and verify only the blocks that are not all 0xFF; verify still
proves the skipped blocks blank (default: the whole device)</translation>
    </message>
    <message>
        <source>trace what is sent and received, in hexadecimal, on stderr</source>
        <comment>option_help_verbose</comment>
        <translation>trace what is sent and received, in hexadecimal, on stderr</translation>
    </message>
    <message>
        <source>run a production job: its device, image, steps and serial numbers
(options may not contradict it)</source>
        <comment>option_help_job</comment>
        <translation>run a production job: its device, image, steps and serial numbers
(options may not contradict it)</translation>
    </message>
    <message>
        <source>with --job: the number of chips to run, one after another (default 1)</source>
        <comment>option_help_chips</comment>
        <translation>with --job: the number of chips to run, one after another (default 1)</translation>
    </message>
    <message>
        <source>the results store: sqlite:PATH or postgresql://... (default: the job&apos;s,
else ~/.local/share/Corvane/results.sqlite)</source>
        <comment>option_help_results</comment>
        <translation>the results store: sqlite:PATH or postgresql://... (default: the job&apos;s,
else ~/.local/share/Corvane/results.sqlite)</translation>
    </message>
    <message>
        <source>write every chip of the results store to a CSV file</source>
        <comment>option_help_export_results</comment>
        <translation>write every chip of the results store to a CSV file</translation>
    </message>
    <message>
        <source>usage: %1 [--simulate]
       %1 --batch [options] [command ...]
       %1 --list-ports
</source>
        <comment>help_usage</comment>
        <translation>usage: %1 [--simulate]
       %1 --batch [options] [command ...]
       %1 --list-ports
</translation>
    </message>
    <message>
        <source>options of the window and of batch mode:</source>
        <comment>help_window_options</comment>
        <translation>options of the window and of batch mode:</translation>
    </message>
    <message>
        <source>batch mode options:</source>
        <comment>help_batch_options</comment>
        <translation>batch mode options:</translation>
    </message>
    <message>
        <source>commands, run in the order given:</source>
        <comment>help_commands</comment>
        <translation>commands, run in the order given:</translation>
    </message>
    <message>
        <source>file formats (--load by the first record, else the name; --save by the name):</source>
        <comment>help_formats</comment>
        <translation>file formats (--load by the first record, else the name; --save by the name):</translation>
    </message>
    <message>
        <source>exit status: 0 every step did what it said and the chip holds what was asked,
  1 a step failed (the later ones do not run), 2 usage error (nothing was sent),
  129, 130, 143 stopped by SIGHUP, SIGINT, SIGTERM
</source>
        <comment>help_exit_status</comment>
        <translation>exit status: 0 every step did what it said and the chip holds what was asked,
  1 a step failed (the later ones do not run), 2 usage error (nothing was sent),
  129, 130, 143 stopped by SIGHUP, SIGINT, SIGTERM
</translation>
    </message>
    <message>
        <source>装入文件</source>
        <comment>command_open_file</comment>
        <translation>Load file</translation>
    </message>
    <message>
        <source>打开</source>
        <comment>tool_open_file</comment>
        <translation>Open</translation>
    </message>
    <message>
        <source>保存文件</source>
        <comment>command_save_file</comment>
        <translation>Save file</translation>
    </message>
    <message>
        <source>保存</source>
        <comment>tool_save_file</comment>
        <translation>Save</translation>
    </message>
    <message>
        <source>退出(&amp;Q)</source>
        <comment>command_exit</comment>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>退出</source>
        <comment>tool_exit</comment>
        <translation>Exit</translation>
    </message>
    <message>
        <source>编辑</source>
        <comment>command_edit</comment>
        <translation>Edit</translation>
    </message>
    <message>
        <source>填充缓冲区</source>
        <comment>command_fill_buffer</comment>
        <translation>Fill buffer</translation>
    </message>
    <message>
        <source>查找</source>
        <comment>command_find</comment>
        <translation>Find</translation>
    </message>
    <message>
        <source>选择器件</source>
        <comment>command_select_device</comment>
        <translation>Select device</translation>
    </message>
    <message>
        <source>选器件</source>
        <comment>tool_select_device</comment>
        <translation>Device</translation>
    </message>
    <message>
        <source>读特征字</source>
        <comment>command_read_signature</comment>
        <translation>Read signature</translation>
    </message>
    <message>
        <source>特征字</source>
        <comment>tool_read_signature</comment>
        <translation>Signature</translation>
    </message>
    <message>
        <source>自动操作</source>
        <comment>command_auto</comment>
        <translation>Auto</translation>
    </message>
    <message>
        <source>自动</source>
        <comment>tool_auto</comment>
        <translation>Auto</translation>
    </message>
    <message>
        <source>运行操作</source>
        <comment>command_run</comment>
        <translation>Run</translation>
    </message>
    <message>
        <source>编程</source>
        <comment>command_program</comment>
        <translation>Program</translation>
    </message>
    <message>
        <source>编程</source>
        <comment>tool_program</comment>
        <translation>Program</translation>
    </message>
    <message>
        <source>读入</source>
        <comment>command_read</comment>
        <translation>Read</translation>
    </message>
    <message>
        <source>读出</source>
        <comment>tool_read</comment>
        <translation>Read</translation>
    </message>
    <message>
        <source>校验</source>
        <comment>command_verify</comment>
        <translation>Verify</translation>
    </message>
    <message>
        <source>校验</source>
        <comment>tool_verify</comment>
        <translation>Verify</translation>
    </message>
    <message>
        <source>比较</source>
        <comment>command_compare</comment>
        <translation>Compare</translation>
    </message>
    <message>
        <source>加密</source>
        <comment>command_lock</comment>
        <translation>Lock</translation>
    </message>
    <message>
        <source>加密</source>
        <comment>tool_lock</comment>
        <translation>Lock</translation>
    </message>
    <message>
        <source>擦除</source>
        <comment>command_erase</comment>
        <translation>Erase</translation>
    </message>
    <message>
        <source>擦除</source>
        <comment>tool_erase</comment>
        <translation>Erase</translation>
    </message>
    <message>
        <source>查空</source>
        <comment>command_blank_check</comment>
        <translation>Blank check</translation>
    </message>
    <message>
        <source>设置</source>
        <comment>command_setup</comment>
        <translation>Settings</translation>
    </message>
    <message>
        <source>设置通讯端口</source>
        <comment>command_serial_port</comment>
        <translation>Serial port settings</translation>
    </message>
    <message>
        <source>端口映射...</source>
        <comment>command_port_mapping</comment>
        <translation>Port mapping...</translation>
    </message>
    <message>
        <source>设置自动选项</source>
        <comment>command_auto_options</comment>
        <translation>Auto options</translation>
    </message>
    <message>
        <source>批量模式</source>
        <comment>command_batch_mode</comment>
        <translation>Batch mode</translation>
    </message>
    <message>
        <source>设置音乐</source>
        <comment>command_music</comment>
        <translation>Music</translation>
    </message>
    <message>
        <source>设置背景</source>
        <comment>command_background</comment>
        <translation>Background</translation>
    </message>
    <message>
        <source>设置加密等级</source>
        <comment>command_lock_level</comment>
        <translation>Lock level</translation>
    </message>
    <message>
        <source>联机测试</source>
        <comment>command_connection_test</comment>
        <translation>Connection test</translation>
    </message>
    <message>
        <source>复位机器</source>
        <comment>command_reset</comment>
        <translation>Reset chip</translation>
    </message>
    <message>
        <source>多次校验</source>
        <comment>command_repeated_verify</comment>
        <translation>Repeated verify</translation>
    </message>
    <message>
        <source>帮助</source>
        <comment>command_help</comment>
        <translation>Help</translation>
    </message>
    <message>
        <source>联系我们</source>
        <comment>command_contact</comment>
        <translation>Contact us</translation>
    </message>
    <message>
        <source>关于编程器</source>
        <comment>command_about</comment>
        <translation>About the programmer</translation>
    </message>
    <message>
        <source>开始执行选择编程芯片操作</source>
        <comment>select_device_start</comment>
        <translation>Selecting the device</translation>
    </message>
    <message>
        <source>找不到文件：%1</source>
        <comment>file_gone</comment>
        <translation>File not found: %1</translation>
    </message>
    <message>
        <source>请注意</source>
        <comment>file_gone_title</comment>
        <translation>Attention</translation>
    </message>
    <message>
        <source>the on-line test</source>
        <comment>batch_help_online</comment>
        <translation>the on-line test</translation>
    </message>
    <message>
        <source>read and compare the signature</source>
        <comment>batch_help_signature</comment>
        <translation>read and compare the signature</translation>
    </message>
    <message>
        <source>erase the chip</source>
        <comment>batch_help_erase</comment>
        <translation>erase the chip</translation>
    </message>
    <message>
        <source>check that the chip is blank</source>
        <comment>batch_help_blank</comment>
        <translation>check that the chip is blank</translation>
    </message>
    <message>
        <source>program the buffer into the chip</source>
        <comment>batch_help_program</comment>
        <translation>program the buffer into the chip</translation>
    </message>
    <message>
        <source>compare the chip with the buffer</source>
        <comment>batch_help_verify</comment>
        <translation>compare the chip with the buffer</translation>
    </message>
    <message>
        <source>read the chip, list each byte that differs (fails if any does)</source>
        <comment>batch_help_compare</comment>
        <translation>read the chip, list each byte that differs (fails if any does)</translation>
    </message>
    <message>
        <source>read the chip into the buffer</source>
        <comment>batch_help_read</comment>
        <translation>read the chip into the buffer</translation>
    </message>
    <message>
        <source>write all three lock levels</source>
        <comment>batch_help_lock</comment>
        <translation>write all three lock levels</translation>
    </message>
    <message>
        <source>the automatic sequence</source>
        <comment>batch_help_auto</comment>
        <translation>the automatic sequence</translation>
    </message>
    <message>
        <source>the window&apos;s 运行操作 (it only says so)</source>
        <comment>batch_help_run</comment>
        <translation>the window&apos;s Run (it only says so)</translation>
    </message>
    <message>
        <source>reset the chip through the port&apos;s lines</source>
        <comment>batch_help_reset</comment>
        <translation>reset the chip through the port&apos;s lines</translation>
    </message>
    <message>
        <source>verify N + 1 times (N 0 to 255)</source>
        <comment>batch_help_verify_times</comment>
        <translation>verify N + 1 times (N 0 to 255)</translation>
    </message>
    <message>
        <source>Corvane仿真编程器KRT520</source>
        <comment>edition_title</comment>
        <translation>Corvane Emulator Programmer KRT520</translation>
    </message>
    <message>
        <source>Corvane仿真编程器</source>
        <comment>edition_caption</comment>
        <translation>Corvane Emulator Programmer</translation>
    </message>
    <message>
        <source>Corvane仿真编程器＿P89C61X2</source>
        <comment>edition_caption_p89c61x2</comment>
        <translation>Corvane Emulator Programmer - P89C61X2</translation>
    </message>
    <message>
        <source>数据地址大于器件的最大地址范围，请检查HEX文件</source>
        <comment>hex_address_beyond_device</comment>
        <translation>Data address beyond the device&apos;s address range; check the HEX file</translation>
    </message>
    <message>
        <source>数据地址计数器有错，请检查HEX文件</source>
        <comment>hex_address_counter</comment>
        <translation>Data address counter error; check the HEX file</translation>
    </message>
</context>
<context>
    <name>gui</name>
    <message>
        <source>文件(&amp;F)</source>
        <comment>menu_file</comment>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <comment>menu_edit</comment>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>操作器件(&amp;D)</source>
        <comment>menu_device</comment>
        <translation>&amp;Device</translation>
    </message>
    <message>
        <source>选项(&amp;S)</source>
        <comment>menu_options</comment>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>窗口(&amp;W)</source>
        <comment>menu_window</comment>
        <translation>&amp;Window</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <comment>menu_help</comment>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>工具栏</source>
        <comment>tool_bar</comment>
        <translation>Tool bar</translation>
    </message>
    <message>
        <source>停止</source>
        <comment>tool_stop</comment>
        <translation>Stop</translation>
    </message>
    <message>
        <source>正在执行操作，请等待当前操作结束</source>
        <comment>command_refused</comment>
        <translation>A command is running; wait until it ends</translation>
    </message>
</context>
</TS>
