<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>app</name>
    <message>
        <source>请注意</source>
        <comment>attention_title</comment>
        <translation>Note</translation>
    </message>
    <message>
        <source>请注意 </source>
        <comment>attention_title_spaced</comment>
        <translation>Note</translation>
    </message>
    <message>
        <source>请检查 </source>
        <comment>check_title_spaced</comment>
        <translation>Please check</translation>
    </message>
    <message>
        <source>确定</source>
        <comment>ok_caption</comment>
        <translation>OK</translation>
    </message>
    <message>
        <source>是</source>
        <comment>answer_yes</comment>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <comment>answer_no</comment>
        <translation>No</translation>
    </message>
    <message>
        <source>取消</source>
        <comment>answer_cancel</comment>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>中止</source>
        <comment>answer_abort</comment>
        <translation>Abort</translation>
    </message>
    <message>
        <source>重试</source>
        <comment>answer_retry</comment>
        <translation>Retry</translation>
    </message>
    <message>
        <source>忽略</source>
        <comment>answer_ignore</comment>
        <translation>Ignore</translation>
    </message>
    <message>
        <source>继续</source>
        <comment>answer_continue</comment>
        <translation>Continue</translation>
    </message>
    <message>
        <source>【%1】%2</source>
        <comment>log_box</comment>
        <translation>[%1] %2</translation>
    </message>
    <message>
        <source>【%1】%2（选择：%3）</source>
        <comment>log_question</comment>
        <translation>[%1] %2 (answer: %3)</translation>
    </message>
    <message>
        <source>CV编程器</source>
        <comment>about_caption_programmer</comment>
        <translation>CV Programmer</translation>
    </message>
    <message>
        <source>Corvane编程器_KRT520编程专用版</source>
        <comment>about_title_programmer</comment>
        <translation>Corvane Programmer, KRT520 edition</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;本程序用于与CV_KRT520仿真编程器配合完成单片机、存储器、PLD等器件的的编程操作。作者原创，欢迎使用并提出宝贵的意见。更多的软硬件配置信息请查阅Corvane电子公司的相关产品与服务。</source>
        <comment>about_description_programmer</comment>
        <translation>This program works with the CV_KRT520 emulator-programmer to program microcontrollers, memories, PLDs and other devices. Written by its author; you are welcome to use it and to send your comments. For more on hardware and software configuration, see the related products and services of Corvane Electronics.</translation>
    </message>
    <message>
        <source>忠告: 编程器件不能插反，否则，可能会损坏你宝贵的芯片!</source>
        <comment>about_disclaimer_programmer</comment>
        <translation>Warning: never insert a device the wrong way round, or you may damage your valuable chip!</translation>
    </message>
    <message>
        <source>Corvane编程器</source>
        <comment>about_caption_boot_loader</comment>
        <translation>Corvane Programmer</translation>
    </message>
    <message>
        <source>Corvane编程器＿P89C61X2编程专用版</source>
        <comment>about_title_boot_loader</comment>
        <translation>Corvane Programmer, P89C61X2 edition</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;本程序用于Corvane公司的USB评估板中使用的飞力蒲的单片机P89C61X2的串口下载编程操作。作者原创，欢迎使用并提出宝贵的意见。更多的软硬件配置信息请查阅Corvane电子公司的相关产品与服务。</source>
        <comment>about_description_boot_loader</comment>
        <translation>This program downloads programs over the serial port into the Philips P89C61X2 microcontroller on Corvane&apos;s USB evaluation board. Written by its author; you are welcome to use it and to send your comments. For more on hardware and software configuration, see the related products and services of Corvane Electronics.</translation>
    </message>
    <message>
        <source>忠告: 将芯片插入插座时一定要分清第1脚的位置，不能插反，否则，可能会损坏你宝贵的芯片!</source>
        <comment>about_disclaimer_boot_loader</comment>
        <translation>Warning: mind where pin 1 is when you insert the chip into the socket; never insert it the wrong way round, or you may damage your valuable chip!</translation>
    </message>
    <message>
        <source>系统信息(&amp;S)...</source>
        <comment>about_sys_info_button</comment>
        <translation>&amp;System Info...</translation>
    </message>
    <message>
        <source>此时系统信息不可用</source>
        <comment>about_sys_info_unavailable</comment>
        <translation>System information is not available at this time</translation>
    </message>
    <message>
        <source>版本 %1</source>
        <comment>about_version</comment>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>感谢你的使用，请你提出宝貴的意见或建议<byte value="xd"/>
联系方式e_Mail: %1<byte value="xd"/>
联系电话：%2</source>
        <comment>about_contact</comment>
        <translation>Thank you for using this program; your comments and suggestions are welcome<byte value="xd"/>
E-mail: %1<byte value="xd"/>
Telephone: %2</translation>
    </message>
    <message>
        <source>联机</source>
        <comment>online_caption</comment>
        <translation>Connect</translation>
    </message>
    <message>
        <source>     联机测试未通过       请检查硬件连接与软件配置！</source>
        <comment>online_failed</comment>
        <translation>Connection test failed. Check the hardware connection and the software configuration!</translation>
    </message>
    <message>
        <source>确 定</source>
        <comment>online_ok</comment>
        <translation>OK</translation>
    </message>
    <message>
        <source>配置系统</source>
        <comment>online_setup</comment>
        <translation>Configure</translation>
    </message>
    <message>
        <source>重 试</source>
        <comment>online_retry</comment>
        <translation>Retry</translation>
    </message>
    <message>
        <source>正在进行联机测试...</source>
        <comment>online_testing</comment>
        <translation>Testing the connection...</translation>
    </message>
    <message>
        <source>联机测试未通过，请检查硬件连接与软件配置！</source>
        <comment>online_notice</comment>
        <translation>Connection test failed, check the hardware connection and the software configuration!</translation>
    </message>
    <message>
        <source>设置加密等级</source>
        <comment>lock_level_caption</comment>
        <translation>Set lock level</translation>
    </message>
    <message>
        <source>加密等级设定</source>
        <comment>lock_level_frame</comment>
        <translation>Lock level</translation>
    </message>
    <message>
        <source>不加密</source>
        <comment>lock_level_none</comment>
        <translation>No lock</translation>
    </message>
    <message>
        <source>加密等级1 (禁止外部MOVC指令读代码）</source>
        <comment>lock_level_1</comment>
        <translation>Lock level 1 (no external MOVC code reads)</translation>
    </message>
    <message>
        <source>加密等级2 (禁止校验）</source>
        <comment>lock_level_2</comment>
        <translation>Lock level 2 (no verify)</translation>
    </message>
    <message>
        <source>加密等级3 (禁止执行外部存储器程序）</source>
        <comment>lock_level_3</comment>
        <translation>Lock level 3 (no external program execution)</translation>
    </message>
    <message>
        <source>设置自动执行的操作</source>
        <comment>auto_options_caption</comment>
        <translation>Set auto operations</translation>
    </message>
    <message>
        <source>选择设备</source>
        <comment>select_device_caption</comment>
        <translation>Select device</translation>
    </message>
    <message>
        <source>未知的器件类型.系统出错</source>
        <comment>device_unknown</comment>
        <translation>Unknown device type. System error</translation>
    </message>
    <message>
        <source>打开编程数据文件，起始6单元内容为:%1</source>
        <comment>device_set_up_head</comment>
        <translation>Device selected; the buffer&apos;s first 6 bytes: %1</translation>
    </message>
    <message>
        <source>器件类别：%1 制造厂商：%2  器件名称：%3</source>
        <comment>sys_info_device</comment>
        <translation>Device class: %1 Maker: %2  Device: %3</translation>
    </message>
    <message>
        <source>通讯端口号：Com%1         是否需适配器：%2</source>
        <comment>sys_info_port</comment>
        <translation>Serial port: Com%1         Adapter needed: %2</translation>
    </message>
    <message>
        <source>已用 %1</source>
        <comment>time_elapsed</comment>
        <translation>Elapsed %1</translation>
    </message>
    <message>
        <source>已用 %1，剩余 %2</source>
        <comment>time_elapsed_remaining</comment>
        <translation>Elapsed %1, remaining %2</translation>
    </message>
    <message>
        <source>开始执行打开文件操作...</source>
        <comment>file_open_start</comment>
        <translation>Opening file...</translation>
    </message>
    <message>
        <source>打开</source>
        <comment>file_open_title</comment>
        <translation>Open</translation>
    </message>
    <message>
        <source>偏移地址</source>
        <comment>file_offset_label</comment>
        <translation>Offset</translation>
    </message>
    <message>
        <source>偏移地址无效（可写十进制数，或以0x、&amp;H开头的十六进制数）：%1</source>
        <comment>file_bad_offset</comment>
        <translation>Invalid offset (decimal, or hexadecimal starting with 0x or &amp;H): %1</translation>
    </message>
    <message>
        <source>偏移地址超出器件的最大地址范围，文件未装入</source>
        <comment>file_offset_beyond_device</comment>
        <translation>The offset is beyond the device&apos;s highest address; file not loaded</translation>
    </message>
    <message>
        <source>文件名或文件名格式错误，请重新选择</source>
        <comment>file_bad_name</comment>
        <translation>Bad file name or file name format, please choose again</translation>
    </message>
    <message>
        <source>所选的不是普通文件，未装入：%1</source>
        <comment>file_not_regular</comment>
        <translation>The selection is not a regular file, not loaded: %1</translation>
    </message>
    <message>
        <source>只接受 %1 文件</source>
        <comment>file_accepted_extensions</comment>
        <translation>Only %1 files are accepted</translation>
    </message>
    <message>
        <source>打开编程数据文件操作成功,编程数据缓冲区前6单元为:%1</source>
        <comment>file_open_done</comment>
        <translation>Program data file opened, first 6 bytes of the buffer: %1</translation>
    </message>
    <message>
        <source>HEX文件</source>
        <comment>file_word_hex</comment>
        <translation>HEX file</translation>
    </message>
    <message>
        <source>S记录文件</source>
        <comment>file_word_srec</comment>
        <translation>S-record file</translation>
    </message>
    <message>
        <source>完成转换HEX文件的操作</source>
        <comment>file_hex_converted</comment>
        <translation>HEX file converted</translation>
    </message>
    <message>
        <source>HEX文件中没有数据记录，文件未装入，请检查HEX文件</source>
        <comment>file_hex_no_data</comment>
        <translation>The HEX file holds no data record; file not loaded, check the HEX file</translation>
    </message>
    <message>
        <source>HEX文件没有结束记录，文件可能不完整，未装入，请检查HEX文件</source>
        <comment>file_hex_no_end</comment>
        <translation>The HEX file has no end record and may be incomplete; not loaded, check the HEX file</translation>
    </message>
    <message>
        <source>S记录文件中没有数据记录，文件未装入，请检查S记录文件</source>
        <comment>file_srec_no_data</comment>
        <translation>The S-record file holds no data record; file not loaded, check the S-record file</translation>
    </message>
    <message>
        <source>S记录文件没有结束记录，文件可能不完整，未装入，请检查S记录文件</source>
        <comment>file_srec_no_end</comment>
        <translation>The S-record file has no end record and may be incomplete; not loaded, check the S-record file</translation>
    </message>
    <message>
        <source>数据地址大于器件的最大地址范围，请检查S记录文件</source>
        <comment>file_srec_beyond_device</comment>
        <translation>Data address beyond the device&apos;s highest address, check the S-record file</translation>
    </message>
    <message>
        <source>S记录文件说明：%1</source>
        <comment>file_srec_header</comment>
        <translation>S-record file header: %1</translation>
    </message>
    <message>
        <source>%1第%2行的记录有错（%3），文件未装入，请检查%1</source>
        <comment>file_bad_record</comment>
        <translation>Bad record in %1 line %2 (%3); file not loaded, check the %1</translation>
    </message>
    <message>
        <source>含有非十六进制字符</source>
        <comment>record_not_hex_digit</comment>
        <translation>non-hexadecimal character</translation>
    </message>
    <message>
        <source>记录不完整</source>
        <comment>record_too_short</comment>
        <translation>incomplete record</translation>
    </message>
    <message>
        <source>校验和之后有多余字符</source>
        <comment>record_trailing_text</comment>
        <translation>extra characters after the checksum</translation>
    </message>
    <message>
        <source>校验和错误</source>
        <comment>record_bad_checksum</comment>
        <translation>bad checksum</translation>
    </message>
    <message>
        <source>未知的记录类型</source>
        <comment>record_unknown_type</comment>
        <translation>unknown record type</translation>
    </message>
    <message>
        <source>字节数与记录类型不符</source>
        <comment>record_count_does_not_fit</comment>
        <translation>byte count does not fit the record type</translation>
    </message>
    <message>
        <source>记录计数与数据记录数不符</source>
        <comment>record_count_mismatch</comment>
        <translation>record count does not match the data records</translation>
    </message>
    <message>
        <source>%1第%2行不是记录，已跳过：%3</source>
        <comment>file_skipped_line</comment>
        <translation>%1 line %2 is not a record, skipped: %3</translation>
    </message>
    <message>
        <source>%1第%2行不是记录，已跳过：%3（共%4行不是记录）</source>
        <comment>file_skipped_lines</comment>
        <translation>%1 line %2 is not a record, skipped: %3 (%4 lines are not records)</translation>
    </message>
    <message>
        <source>%1第%2行的记录结束了装入，其后还有%3条记录（自第%4行起）未装入</source>
        <comment>file_records_after_end</comment>
        <translation>The end record on %1 line %2 ended the load; records after it, from line %4, not loaded: %3</translation>
    </message>
    <message>
        <source>请检查%1</source>
        <comment>file_check</comment>
        <translation>Check the %1</translation>
    </message>
    <message>
        <source>BIN文件是空的（0字节），器件容量为%1字节，文件未装入，请检查BIN文件</source>
        <comment>file_bin_empty</comment>
        <translation>The BIN file is empty (0 bytes), the device holds %1 bytes; file not loaded, check the BIN file</translation>
    </message>
    <message>
        <source>BIN文件有%1字节，大于器件容量%2字节，文件未装入，请检查BIN文件</source>
        <comment>file_bin_too_large</comment>
        <translation>The BIN file has %1 bytes, more than the device&apos;s %2 bytes; file not loaded, check the BIN file</translation>
    </message>
    <message>
        <source>保存的地址范围超出器件的最大地址范围，文件未写入</source>
        <comment>file_save_range_beyond_device</comment>
        <translation>The address range to save is beyond the device&apos;s highest address; file not written</translation>
    </message>
    <message>
        <source>开始执行保存文件操作...</source>
        <comment>file_save_start</comment>
        <translation>Saving file...</translation>
    </message>
    <message>
        <source>保存</source>
        <comment>file_save_title</comment>
        <translation>Save</translation>
    </message>
    <message>
        <source>保存文件操作已取消</source>
        <comment>file_save_cancelled</comment>
        <translation>Save cancelled</translation>
    </message>
    <message>
        <source>无法写入文件：%1</source>
        <comment>file_write_failed</comment>
        <translation>Cannot write the file: %1</translation>
    </message>
    <message>
        <source>保存文件操作失败!</source>
        <comment>file_save_failed</comment>
        <translation>Save failed!</translation>
    </message>
    <message>
        <source>保存文件操作成功,%1字节已写入%2</source>
        <comment>file_saved</comment>
        <translation>File saved to %2; bytes written: %1</translation>
    </message>
    <message>
        <source>请输入准备填充到缓冲区的值，16进制以&amp;H开头</source>
        <comment>fill_prompt</comment>
        <translation>Enter the value to fill the buffer with; hexadecimal starts with &amp;H</translation>
    </message>
    <message>
        <source>请输入数字</source>
        <comment>fill_title</comment>
        <translation>Enter a number</translation>
    </message>
    <message>
        <source>输入的数据不是有效数字,十六进行请用&amp;H</source>
        <comment>fill_not_number</comment>
        <translation>Not a valid number; write hexadecimal with &amp;H</translation>
    </message>
    <message>
        <source>输入的数值超出范围，填充值应在0到255（&amp;H00到&amp;HFF）之间</source>
        <comment>fill_out_of_range</comment>
        <translation>Value out of range: the fill value must be 0 to 255 (&amp;H00 to &amp;HFF)</translation>
    </message>
    <message>
        <source>完成填充缓冲区操作,缓冲区前6个单元为:%1</source>
        <comment>fill_done</comment>
        <translation>Buffer filled, first 6 bytes of the buffer: %1</translation>
    </message>
    <message>
        <source>开始执行编辑数据缓冲区操作</source>
        <comment>edit_start</comment>
        <translation>Editing the data buffer</translation>
    </message>
    <message>
        <source>缓冲区校验和(%1字节):累加和 %2,CRC-32 %3</source>
        <comment>buffer_checksum</comment>
        <translation>Buffer checksum (%1 bytes): sum %2, CRC-32 %3</translation>
    </message>
    <message>
        <source>开始比较芯片与缓冲区的数据......</source>
        <comment>compare_start</comment>
        <translation>Comparing the chip with the buffer...</translation>
    </message>
    <message>
        <source>比较操作失败!</source>
        <comment>compare_failed</comment>
        <translation>Compare failed!</translation>
    </message>
    <message>
        <source>比较完成：芯片与缓冲区的数据完全相同。</source>
        <comment>compare_identical</comment>
        <translation>Compare done: the chip and the buffer hold the same data.</translation>
    </message>
    <message>
        <source>地址 %1：应为 %2，读出 %3</source>
        <comment>compare_difference</comment>
        <translation>Address 0x%1: expected %2, read %3</translation>
    </message>
    <message>
        <source>无法写入差异文件：%1</source>
        <comment>compare_diff_write_failed</comment>
        <translation>Cannot write the differences file: %1</translation>
    </message>
    <message>
        <source>只有应为0的位读出为1：这些单元没有编程进去。</source>
        <comment>compare_not_programmed</comment>
        <translation>Only bits that should be 0 read as 1: these cells were not programmed.</translation>
    </message>
    <message>
        <source>只有应为1的位读出为0：芯片编程前没有擦除，留有旧数据。</source>
        <comment>compare_not_erased</comment>
        <translation>Only bits that should be 1 read as 0: the chip was not erased before programming and holds old data.</translation>
    </message>
    <message>
        <source>读出的每个字节都是%1：没有芯片、器件选错或芯片已加密。</source>
        <comment>compare_one_value</comment>
        <translation>Every byte reads %1: no chip, the wrong device selected, or the chip is locked.</translation>
    </message>
    <message>
        <source>应为0和应为1的位都有读错：请检查芯片和连接。</source>
        <comment>compare_mixed</comment>
        <translation>Bits that should be 0 and bits that should be 1 both read wrong: check the chip and the connection.</translation>
    </message>
    <message>
        <source>另有%1处不同未列出</source>
        <comment>compare_unlisted</comment>
        <translation>Differences not listed: %1</translation>
    </message>
    <message>
        <source>比较完成：%1字节不同，首地址 %2，末地址 %3。%4</source>
        <comment>compare_different</comment>
        <translation>Compare done: differences: %1, the first at address 0x%2, the last at 0x%3. %4</translation>
    </message>
    <message>
        <source>校验出错的数据块 %1 中有%2字节不同：</source>
        <comment>compare_mismatched_block</comment>
        <translation>Verify error in the block at 0x%1; differing bytes: %2</translation>
    </message>
    <message>
        <source>空闲</source>
        <comment>port_free</comment>
        <translation>Free</translation>
    </message>
    <message>
        <source>被其他程序占用</source>
        <comment>port_in_use</comment>
        <translation>In use by another program</translation>
    </message>
    <message>
        <source>被其他程序占用（进程 %1）</source>
        <comment>port_in_use_by</comment>
        <translation>In use by another program (process %1)</translation>
    </message>
    <message>
        <source>本程序正在使用</source>
        <comment>port_ours</comment>
        <translation>In use by this program</translation>
    </message>
    <message>
        <source>不存在</source>
        <comment>port_missing</comment>
        <translation>Not present</translation>
    </message>
    <message>
        <source>无权访问（请将用户加入 dialout 组）</source>
        <comment>port_no_access</comment>
        <translation>No access (add the user to the dialout group)</translation>
    </message>
    <message>
        <source>无法打开</source>
        <comment>port_unusable</comment>
        <translation>Cannot be opened</translation>
    </message>
    <message>
        <source>无法打开（%1）</source>
        <comment>port_unusable_because</comment>
        <translation>Cannot be opened (%1)</translation>
    </message>
    <message>
        <source>默认</source>
        <comment>port_source_default</comment>
        <translation>Default</translation>
    </message>
    <message>
        <source>设置</source>
        <comment>port_source_settings</comment>
        <translation>Settings</translation>
    </message>
    <message>
        <source>环境变量 %1</source>
        <comment>port_source_environment</comment>
        <translation>Environment variable %1</translation>
    </message>
    <message>
        <source>未映射</source>
        <comment>port_unmapped</comment>
        <translation>Unmapped</translation>
    </message>
    <message>
        <source>序列号 %1</source>
        <comment>port_serial_number</comment>
        <translation>Serial number %1</translation>
    </message>
    <message>
        <source>选项</source>
        <comment>port_options_caption</comment>
        <translation>Options</translation>
    </message>
    <message>
        <source>设置串口</source>
        <comment>port_tab</comment>
        <translation>Serial port</translation>
    </message>
    <message>
        <source>设置编程器使用的串行端口号</source>
        <comment>port_tab_tool_tip</comment>
        <translation>Set the serial port the programmer uses</translation>
    </message>
    <message>
        <source>选择串口（RS232口）</source>
        <comment>port_select_frame</comment>
        <translation>Select serial port (RS232)</translation>
    </message>
    <message>
        <source>正在查找串行通讯口，请稍候......</source>
        <comment>port_searching</comment>
        <translation>Searching for serial ports, please wait...</translation>
    </message>
    <message>
        <source>设置操作完成</source>
        <comment>port_setup_done</comment>
        <translation>Settings done</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <comment>port_tool_tip</comment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>端口映射...</source>
        <comment>port_mapping_menu</comment>
        <translation>Port mapping...</translation>
    </message>
    <message>
        <source>端口映射</source>
        <comment>port_mapping_caption</comment>
        <translation>Port mapping</translation>
    </message>
    <message>
        <source>端口</source>
        <comment>port_mapping_header_port</comment>
        <translation>Port</translation>
    </message>
    <message>
        <source>设备</source>
        <comment>port_mapping_header_device</comment>
        <translation>Device</translation>
    </message>
    <message>
        <source>来源</source>
        <comment>port_mapping_header_source</comment>
        <translation>Source</translation>
    </message>
    <message>
        <source>状态</source>
        <comment>port_mapping_header_state</comment>
        <translation>State</translation>
    </message>
    <message>
        <source>说明</source>
        <comment>port_mapping_header_details</comment>
        <translation>Details</translation>
    </message>
    <message>
        <source>映射到：</source>
        <comment>port_map_to</comment>
        <translation>Map to:</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <comment>port_restore_default</comment>
        <translation>Restore default</translation>
    </message>
    <message>
        <source>Com%1 现由%2 决定，此处的设置在该变量取消后生效</source>
        <comment>port_environment_note</comment>
        <translation>Com%1 is now set by %2; the setting here takes effect once that variable is removed</translation>
    </message>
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
        <source>the interface&apos;s language for this run (default: the one chosen in the
window, else the locale&apos;s: English unless Chinese, C or POSIX)</source>
        <comment>option_help_language</comment>
        <translation>the interface&apos;s language for this run (default: the one chosen in the
window, else the locale&apos;s: English unless Chinese, C or POSIX)</translation>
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
    <message>
        <source>请选择</source>
        <comment>question_title</comment>
        <translation>Please choose</translation>
    </message>
    <message>
        <source>开始读取设备特征字...</source>
        <comment>read_signature_start</comment>
        <translation>Reading the signature...</translation>
    </message>
    <message>
        <source>读取到的设备特征字为:%1</source>
        <comment>signature_read</comment>
        <translation>Signature read: %1</translation>
    </message>
    <message>
        <source>读取到的设备特征字与所选编程器件不符<byte value="xd"/>
所选器件的特征字：%1，读到：%2</source>
        <comment>signature_mismatch</comment>
        <translation>The signature read does not match the selected device<byte value="xd"/>
Selected device&apos;s signature: %1, read: %2</translation>
    </message>
    <message>
        <source>读取到的设备特征字与编程器件不符，是否退出？<byte value="xd"/>
所选器件的特征字：%1，读到：%2</source>
        <comment>signature_mismatch_question</comment>
        <translation>The signature read does not match the device. Stop this command?<byte value="xd"/>
Selected device&apos;s signature: %1, read: %2</translation>
    </message>
    <message>
        <source>操作已停止。器件保持现状，可能只完成了一部分。</source>
        <comment>stopped</comment>
        <translation>Stopped. The device is left as it is and may be only partly done.</translation>
    </message>
    <message>
        <source>编程已停止，停在地址 %1。器件保持现状，可能只编程了一部分。</source>
        <comment>program_stopped</comment>
        <translation>Program stopped at address %1. The device is left as it is and may be only partly programmed.</translation>
    </message>
    <message>
        <source>校验已停止，停在地址 %1。器件保持现状。</source>
        <comment>verify_stopped</comment>
        <translation>Verify stopped at address %1. The device is left as it is.</translation>
    </message>
    <message>
        <source>读取已停止，停在地址 %1。缓冲区保留已读出的部分。</source>
        <comment>read_stopped</comment>
        <translation>Read stopped at address %1. The buffer keeps the part already read.</translation>
    </message>
    <message>
        <source>缓冲区为部分读出的数据：%1 读自器件，其余为原有内容</source>
        <comment>partial_read</comment>
        <translation>Buffer partly read: %1 read from the device, the rest as it was</translation>
    </message>
    <message>
        <source>开始写加密位%1</source>
        <comment>lock_level_start</comment>
        <translation>Writing lock bit %1</translation>
    </message>
    <message>
        <source>写加密位%1操作成功。</source>
        <comment>lock_level_done</comment>
        <translation>Lock bit %1 written.</translation>
    </message>
    <message>
        <source>写加密位%1操作失败!</source>
        <comment>lock_level_failed</comment>
        <translation>Writing lock bit %1 failed!</translation>
    </message>
    <message>
        <source>加密操作终止</source>
        <comment>lock_ended</comment>
        <translation>Lock cancelled: nothing was locked</translation>
    </message>
    <message>
        <source>开始擦除芯片</source>
        <comment>erase_start</comment>
        <translation>Erasing the chip</translation>
    </message>
    <message>
        <source>擦除操作成功。</source>
        <comment>erase_done</comment>
        <translation>Erase succeeded.</translation>
    </message>
    <message>
        <source>擦除操作失败!</source>
        <comment>erase_failed</comment>
        <translation>Erase failed!</translation>
    </message>
    <message>
        <source>开始查空操作</source>
        <comment>blank_start</comment>
        <translation>Blank check started</translation>
    </message>
    <message>
        <source>完成查空操作</source>
        <comment>blank_end</comment>
        <translation>Blank check finished</translation>
    </message>
    <message>
        <source>开始进行编程操作...编程数据缓冲区的起始6单元为:%1</source>
        <comment>program_start</comment>
        <translation>Programming... first 6 bytes of the buffer: %1</translation>
    </message>
    <message>
        <source>编程操作成功。</source>
        <comment>program_done</comment>
        <translation>Program succeeded.</translation>
    </message>
    <message>
        <source>编程操作失败!</source>
        <comment>program_failed</comment>
        <translation>Program failed!</translation>
    </message>
    <message>
        <source>开始进行编程数据的校验操作......</source>
        <comment>verify_start</comment>
        <translation>Verifying the programmed data...</translation>
    </message>
    <message>
        <source>校验通过。</source>
        <comment>verify_done</comment>
        <translation>Verify passed.</translation>
    </message>
    <message>
        <source>校验失败!</source>
        <comment>verify_failed</comment>
        <translation>Verify failed!</translation>
    </message>
    <message>
        <source>开始执行读取芯片数据操作</source>
        <comment>read_start</comment>
        <translation>Reading the chip</translation>
    </message>
    <message>
        <source>读取芯片数据操作失败!</source>
        <comment>read_failed</comment>
        <translation>Reading the chip failed!</translation>
    </message>
    <message>
        <source>读取数据操作成功,读取到的数据区前6单元为:%1</source>
        <comment>read_done</comment>
        <translation>Read succeeded, first 6 bytes read: %1</translation>
    </message>
    <message>
        <source>执行编程的相关功能......</source>
        <comment>run</comment>
        <translation>Running the programming functions...</translation>
    </message>
    <message>
        <source>正在测试联机操作</source>
        <comment>online_test_start</comment>
        <translation>Testing the connection</translation>
    </message>
    <message>
        <source>联机测试成功</source>
        <comment>online_test_done</comment>
        <translation>Connection test succeeded</translation>
    </message>
    <message>
        <source>联机测试失败</source>
        <comment>online_test_failed</comment>
        <translation>Connection test failed</translation>
    </message>
    <message>
        <source>正在进行复位机器操作</source>
        <comment>reset_start</comment>
        <translation>Resetting the chip</translation>
    </message>
    <message>
        <source>复位机器失败</source>
        <comment>reset_failed</comment>
        <translation>Reset failed</translation>
    </message>
    <message>
        <source>复位机器成功</source>
        <comment>reset_done</comment>
        <translation>Reset succeeded</translation>
    </message>
    <message>
        <source>开始执行自动编程操作......</source>
        <comment>auto_start</comment>
        <translation>Auto started...</translation>
    </message>
    <message>
        <source>开始读取设备特征字......</source>
        <comment>auto_signature_start</comment>
        <translation>Reading the signature...</translation>
    </message>
    <message>
        <source>特征字与编程器件不符，是否退出？</source>
        <comment>auto_signature_question</comment>
        <translation>The signature does not match the device. Stop this command?</translation>
    </message>
    <message>
        <source>开始进行芯片擦除操作......</source>
        <comment>auto_erase_start</comment>
        <translation>Erasing the chip...</translation>
    </message>
    <message>
        <source>芯片擦除操作成功。</source>
        <comment>auto_erase_done</comment>
        <translation>Chip erase succeeded.</translation>
    </message>
    <message>
        <source>芯片擦除操作失败!</source>
        <comment>auto_erase_failed</comment>
        <translation>Chip erase failed!</translation>
    </message>
    <message>
        <source>器件为空</source>
        <comment>auto_blank_done</comment>
        <translation>Device is blank</translation>
    </message>
    <message>
        <source>器件非空!</source>
        <comment>auto_blank_failed</comment>
        <translation>Device is not blank!</translation>
    </message>
    <message>
        <source>开始进行编程操作...编程缓冲区的起始6单元为:%1</source>
        <comment>auto_program_start</comment>
        <translation>Programming... first 6 bytes of the buffer: %1</translation>
    </message>
    <message>
        <source>编程操作成功.</source>
        <comment>auto_program_done</comment>
        <translation>Program succeeded.</translation>
    </message>
    <message>
        <source>进行 1 级加密操作</source>
        <comment>auto_lock1_start</comment>
        <translation>Locking at level 1...</translation>
    </message>
    <message>
        <source>1 级加密操作成功.</source>
        <comment>auto_lock1_done</comment>
        <translation>Lock level 1 succeeded.</translation>
    </message>
    <message>
        <source>1 级加密位操作失败!</source>
        <comment>auto_lock1_failed</comment>
        <translation>Lock level 1 failed!</translation>
    </message>
    <message>
        <source>进行 2 级加密操作</source>
        <comment>auto_lock2_start</comment>
        <translation>Locking at level 2...</translation>
    </message>
    <message>
        <source>2 级加密操作成功</source>
        <comment>auto_lock2_done</comment>
        <translation>Lock level 2 succeeded</translation>
    </message>
    <message>
        <source>2 级加密操作失败!</source>
        <comment>auto_lock2_failed</comment>
        <translation>Lock level 2 failed!</translation>
    </message>
    <message>
        <source>进行 3 级加密</source>
        <comment>auto_lock3_start</comment>
        <translation>Locking at level 3...</translation>
    </message>
    <message>
        <source>3 级加密操作成功。</source>
        <comment>auto_lock3_done</comment>
        <translation>Lock level 3 succeeded.</translation>
    </message>
    <message>
        <source>3 级加密操作失败!</source>
        <comment>auto_lock3_failed</comment>
        <translation>Lock level 3 failed!</translation>
    </message>
    <message>
        <source>开始写加密位1</source>
        <comment>fixed_lock1_start</comment>
        <translation>Writing lock bit 1</translation>
    </message>
    <message>
        <source>写加密位1操作成功.</source>
        <comment>fixed_lock1_done</comment>
        <translation>Lock bit 1 written.</translation>
    </message>
    <message>
        <source>写加密位1操作失败!</source>
        <comment>fixed_lock1_failed</comment>
        <translation>Writing lock bit 1 failed!</translation>
    </message>
    <message>
        <source>开始写加密位2</source>
        <comment>fixed_lock2_start</comment>
        <translation>Writing lock bit 2</translation>
    </message>
    <message>
        <source>写加密位2操作成功</source>
        <comment>fixed_lock2_done</comment>
        <translation>Lock bit 2 written</translation>
    </message>
    <message>
        <source>写加密位2操作失败!</source>
        <comment>fixed_lock2_failed</comment>
        <translation>Writing lock bit 2 failed!</translation>
    </message>
    <message>
        <source>开始写加密位3</source>
        <comment>fixed_lock3_start</comment>
        <translation>Writing lock bit 3</translation>
    </message>
    <message>
        <source>写加密位3操作成功。</source>
        <comment>fixed_lock3_done</comment>
        <translation>Lock bit 3 written.</translation>
    </message>
    <message>
        <source>写加密位3操作失败!</source>
        <comment>fixed_lock3_failed</comment>
        <translation>Writing lock bit 3 failed!</translation>
    </message>
    <message>
        <source>校验次数必须是0到255之间的数字，请重新输入</source>
        <comment>bad_verify_count</comment>
        <translation>The verify count must be a number from 0 to 255; enter it again</translation>
    </message>
    <message>
        <source>跳过空白数据块</source>
        <comment>sparse_transfer</comment>
        <translation>Skip blank blocks</translation>
    </message>
    <message>
        <source>%1（跳过的空白数据块未经检查）</source>
        <comment>skipped_not_checked</comment>
        <translation>%1 (skipped blank blocks not checked)</translation>
    </message>
    <message>
        <source>串口未初始化,通讯失败!</source>
        <comment>failure_port_not_ready</comment>
        <translation>Serial port not initialised, communication failed!</translation>
    </message>
    <message>
        <source>无效的串口号，本机硬件不存在此串口<byte value="xd"/>
请打开Windows的控制面板，检查机器配置的串口状况</source>
        <comment>failure_port_missing_windows</comment>
        <translation>Invalid port number: this machine has no such serial port<byte value="xd"/>
Open the Windows Control Panel and check the serial ports configured</translation>
    </message>
    <message>
        <source>无效的串口号，本机硬件不存在此串口<byte value="xd"/>
Com%1对应的设备 %2 不存在。<byte value="xd"/>
如需改用其它设备，请用 选项 菜单中的 端口映射... 为 Com%1 选择设备；也可在设置的 [Ports] 段写入 Com%1=设备路径，或设置环境变量 CORVANE_COM%1=设备路径。</source>
        <comment>failure_port_missing</comment>
        <translation>Invalid port number: this machine has no such serial port<byte value="xd"/>
The device %2 for Com%1 does not exist.<byte value="xd"/>
To use another device, choose one for Com%1 with Options → Port mapping...; or write Com%1=device path in the [Ports] section of the settings, or set the environment variable CORVANE_COM%1=device path.</translation>
    </message>
    <message>
        <source>该串口已以被占用，请选择其它串口</source>
        <comment>failure_port_busy</comment>
        <translation>The serial port is in use; choose another serial port</translation>
    </message>
    <message>
        <source>发送命令到设备后，返回帧头信息出现超时错误</source>
        <comment>failure_header_timeout</comment>
        <translation>Timed out waiting for the reply header after sending a command to the device</translation>
    </message>
    <message>
        <source>发送命令到设备后，返回数据体信息出现超时错误</source>
        <comment>failure_body_timeout</comment>
        <translation>Timed out waiting for the reply body after sending a command to the device</translation>
    </message>
    <message>
        <source>对接收到的数据进行合法性检查，发现数据帧头错误</source>
        <comment>failure_bad_head</comment>
        <translation>The received data failed its check: bad frame header</translation>
    </message>
    <message>
        <source>数据包中当前编程器件的特征编码不一致，请重新执行操作</source>
        <comment>failure_wrong_device_code</comment>
        <translation>The device code in the reply does not match the current device; run the operation again</translation>
    </message>
    <message>
        <source>对接收到的数据进行合法性检查，发现数据校验错误</source>
        <comment>failure_bad_checksum</comment>
        <translation>The received data failed its check: bad checksum</translation>
    </message>
    <message>
        <source>收到了未请求的应答数据，应答与命令已无法对应，请重新执行操作</source>
        <comment>failure_stray_reply</comment>
        <translation>A reply came that nobody asked for; replies and commands no longer pair up. Run the operation again</translation>
    </message>
    <message>
        <source>编程器持续忙碌超过120秒仍未完成，请检查编程器和器件</source>
        <comment>failure_busy_too_long</comment>
        <translation>The programmer has been busy for more than 120 seconds; check the programmer and the device</translation>
    </message>
    <message>
        <source>执行当前命令时出现错误，错误号为：%1</source>
        <comment>failure_online_error</comment>
        <translation>The command failed, error number: %1</translation>
    </message>
    <message>
        <source>选择编程器件时发生错误，错误号为：%1</source>
        <comment>failure_select_error</comment>
        <translation>Selecting the device failed, error number: %1</translation>
    </message>
    <message>
        <source>读特征字操作发生错误，错误号为：%1</source>
        <comment>failure_signature_error</comment>
        <translation>Reading the signature failed, error number: %1</translation>
    </message>
    <message>
        <source>擦除操作发生错误，错误号为：%1</source>
        <comment>failure_erase_error</comment>
        <translation>Erase failed, error number: %1</translation>
    </message>
    <message>
        <source>查空操作发生错误，错误号为：%1</source>
        <comment>failure_blank_check_error</comment>
        <translation>Blank check failed, error number: %1</translation>
    </message>
    <message>
        <source>加密操作发生错误，错误号为：%1</source>
        <comment>failure_lock_error</comment>
        <translation>Lock failed, error number: %1</translation>
    </message>
    <message>
        <source>读编程数据操作发生错误，错误号为：%1</source>
        <comment>failure_read_error</comment>
        <translation>Reading the program data failed, error number: %1</translation>
    </message>
    <message>
        <source>写编程数据操作发生错误，错误号为：%1<byte value="xd"/>
出错地址为:%2</source>
        <comment>failure_write_error</comment>
        <translation>Writing the program data failed, error number: %1<byte value="xd"/>
At address: %2</translation>
    </message>
    <message>
        <source>选择器件操作返回的器件标识编码与当前选择的器件不符</source>
        <comment>failure_select_mismatch</comment>
        <translation>The device code returned by the select does not match the selected device</translation>
    </message>
    <message>
        <source>器件非空</source>
        <comment>failure_not_blank</comment>
        <translation>Device not blank</translation>
    </message>
    <message>
        <source>校验出错,Addr is %1<byte value="xd"/>
请检查器件是否已加密。</source>
        <comment>failure_verify_mismatch</comment>
        <translation>Verify error at address %1<byte value="xd"/>
Check whether the device is locked.</translation>
    </message>
    <message>
        <source>跳过的空白区 %1-%2 非空，未编程<byte value="xd"/>
请先擦除芯片并查空。</source>
        <comment>failure_skipped_run_not_erased</comment>
        <translation>The area %1-%2, which the image leaves out, is not blank; nothing was programmed<byte value="xd"/>
Erase the chip and blank-check it first.</translation>
    </message>
    <message>
        <source>发送指令到设备后，无应答或应答数据长度不够</source>
        <comment>failure_no_reply</comment>
        <translation>No reply, or a reply too short, after sending a command to the device</translation>
    </message>
    <message>
        <source>以当前波率无法完成通讯！</source>
        <comment>failure_wrong_baud</comment>
        <translation>Cannot communicate at the current baud rate!</translation>
    </message>
    <message>
        <source>打开当前串口操作失败!</source>
        <comment>failure_reopen</comment>
        <translation>Opening the current serial port failed!</translation>
    </message>
    <message>
        <source>串口初始化失败,通讯失败!</source>
        <comment>failure_reset_reopen</comment>
        <translation>Serial port initialisation failed, communication failed!</translation>
    </message>
    <message>
        <source>擦除操作发生错误!</source>
        <comment>failure_erase</comment>
        <translation>Erase failed!</translation>
    </message>
    <message>
        <source>读特征字操作发生错误</source>
        <comment>failure_signature</comment>
        <translation>Reading the signature failed</translation>
    </message>
    <message>
        <source>设置状态字发生错误!</source>
        <comment>failure_status_refused</comment>
        <translation>The chip refused to set the status byte!</translation>
    </message>
    <message>
        <source>设置状态字操作发生错误!</source>
        <comment>failure_status_no_reply</comment>
        <translation>Setting the status byte got no reply!</translation>
    </message>
    <message>
        <source>加密操作发生错误!</source>
        <comment>failure_lock_refused</comment>
        <translation>Lock failed!</translation>
    </message>
    <message>
        <source>加密操作发生错误，无应答或应答数据长度不符</source>
        <comment>failure_lock_no_reply</comment>
        <translation>Lock failed: no reply, or a reply of the wrong length</translation>
    </message>
    <message>
        <source>读超时！</source>
        <comment>failure_blank_timeout</comment>
        <translation>Read timed out!</translation>
    </message>
    <message>
        <source>写编程数据操作发生错误</source>
        <comment>failure_program_refused</comment>
        <translation>Writing the program data failed</translation>
    </message>
    <message>
        <source>读出的数据中含有非十六进制字符</source>
        <comment>failure_garbled_data</comment>
        <translation>The data read holds characters that are not hexadecimal</translation>
    </message>
    <message>
        <source>联机通讯成功</source>
        <comment>online_success</comment>
        <translation>Connected</translation>
    </message>
    <message>
        <source>write every event (start, steps, progress, texts, summary) as one JSON
object a line on stdout, and nothing else there</source>
        <comment>option_help_json</comment>
        <translation>write every event (start, steps, progress, texts, summary) as one JSON
object a line on stdout, and nothing else there</translation>
    </message>
    <message>
        <source>请检查</source>
        <comment>check_title</comment>
        <translation>Please check</translation>
    </message>
    <message>
        <source>%1第%2行的记录与第%3行的记录重叠（自地址 %4 起），装入的是后写的数据（共%5个字节重叠）</source>
        <comment>file_records_overlap</comment>
        <translation>The record on %1 line %2 overlaps the one on line %3 (from address %4); the later data was loaded (overlapping bytes: %5)</translation>
    </message>
    <message>
        <source>十进制</source>
        <comment>failure_address_notation</comment>
        <translation>0x</translation>
    </message>
    <message>
        <source>创建结果库的表，或把旧版本的表升级到本版本（工程师的步骤：工位从不建表）</source>
        <comment>option_help_init_results</comment>
        <translation>create the results store&apos;s tables, or bring older ones to this version
(an engineer&apos;s step: stations never create them)</translation>
    </message>
    <message>
        <source>逐个作业核对结果链（--job 名称：只核对该作业），指出第一条被改、被删或被插入的行，并打印每个作业的最后哈希</source>
        <comment>option_help_verify_results</comment>
        <translation>check each job&apos;s chain of outcomes (--job NAME: that job only), name the
first row changed, deleted or inserted, and print each job&apos;s last hash</translation>
    </message>
    <message>
        <source>with --job: what starts each chip: enter (a prompt; q ends), stdin (a line each; with --gang, a station&apos;s name or all), detect (the socket empties, then a signature reads twice alike) or none (back to back); enter on a terminal, else stdin</source>
        <comment>option_help_insert</comment>
        <translation>with --job: what starts each chip: enter (a prompt; q ends), stdin (a
line each; with --gang, a station&apos;s name or all), detect (the socket
empties, then a signature reads twice alike) or none (back to back);
default: enter on a terminal, else stdin</translation>
    </message>
    <message>
        <source>with --job: who runs the line, for the record (default: the login name)</source>
        <comment>option_help_operator</comment>
        <translation>with --job: who runs the line, for the record (default: the login name)</translation>
    </message>
    <message>
        <source>操作未完成</source>
        <comment>failure_step_failed</comment>
        <translation>The operation did not complete</translation>
    </message>
    <message>
        <source>自动编程结束，以下步骤失败：%1</source>
        <comment>auto_steps_failed</comment>
        <translation>Automatic programming finished; these steps failed: %1</translation>
    </message>
    <message>
        <source>、</source>
        <comment>auto_step_list_separator</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>读特征字</source>
        <comment>auto_step_signature</comment>
        <translation>signature read</translation>
    </message>
    <message>
        <source>擦除</source>
        <comment>auto_step_erase</comment>
        <translation>erase</translation>
    </message>
    <message>
        <source>查空</source>
        <comment>auto_step_blank</comment>
        <translation>blank check</translation>
    </message>
    <message>
        <source>编程</source>
        <comment>auto_step_program</comment>
        <translation>program</translation>
    </message>
    <message>
        <source>校验</source>
        <comment>auto_step_verify</comment>
        <translation>verify</translation>
    </message>
    <message>
        <source>写加密位%1</source>
        <comment>auto_step_lock</comment>
        <translation>lock bit %1</translation>
    </message>
    <message>
        <source>数据文件未完整装入：有数据超出器件的地址范围</source>
        <comment>file_open_partly</comment>
        <translation>The data file was not loaded whole: some of its data lies beyond the device&apos;s end</translation>
    </message>
    <message>
        <source>BIN文件有%1字节，大于地址%2起的剩余容量%3字节，文件未装入，请检查BIN文件</source>
        <comment>file_bin_too_large_at_offset</comment>
        <translation>The BIN file has %1 bytes; from %2 to the device&apos;s end there is room for %3; file not loaded, check the BIN file</translation>
    </message>
    <message>
        <source>打开作业…</source>
        <comment>command_open_job</comment>
        <translation>Open job…</translation>
    </message>
    <message>
        <source>保存作业…</source>
        <comment>command_save_job</comment>
        <translation>Save job…</translation>
    </message>
    <message>
        <source>导出结果…</source>
        <comment>command_export_results</comment>
        <translation>Export results…</translation>
    </message>
    <message>
        <source>多机编程</source>
        <comment>command_gang</comment>
        <translation>Gang programming</translation>
    </message>
    <message>
        <source>把本地队列中尚未送到结果库的结果送出；队列空时才以 0 退出</source>
        <comment>option_help_flush_results</comment>
        <translation>send what the local spool still holds to the results store; exits 0 only
once the spool is empty</translation>
    </message>
    <message>
        <source>只有应为1的位读出为0，而编程前已擦除并查空：这些单元被写错，请检查芯片。</source>
        <comment>compare_written_wrong</comment>
        <translation>Only bits that should be 1 read as 0, though the chip was erased and found blank before programming: these bytes were written wrong; check the chip.</translation>
    </message>
    <message>
        <source>保存地址范围…</source>
        <comment>command_save_range</comment>
        <translation>Save Address Range…</translation>
    </message>
    <message>
        <source>exit status: 0 every step did what it said and the chip holds what was asked,
  1 a step failed (the later ones do not run), 2 usage error (nothing was sent),
  3 the station failed, not the chip: the port, the programmer&apos;s replies or the
  results store,
  129, 130, 143 stopped by SIGHUP, SIGINT, SIGTERM
</source>
        <comment>help_exit_status</comment>
        <translation>exit status: 0 every step did what it said and the chip holds what was asked,
  1 a step failed (the later ones do not run), 2 usage error (nothing was sent),
  3 the station failed, not the chip: the port, the programmer&apos;s replies or the
  results store,
  129, 130, 143 stopped by SIGHUP, SIGINT, SIGTERM
</translation>
    </message>
    <message>
        <source>校验出错,映像未写入的区域 %1-%2 非空<byte value="xd"/>
请先擦除芯片并查空，再编程。</source>
        <comment>failure_skipped_run_not_blank</comment>
        <translation>Verify error: %1-%2, which the image leaves out, is not blank<byte value="xd"/>
Erase and blank-check the chip before programming it.</translation>
    </message>
    <message>
        <source>引导程序拒绝读出地址 %1 起的数据（应答 %2）</source>
        <comment>failure_display_refused</comment>
        <translation>The boot loader refused to show the bytes from %1 (it answered %2)</translation>
    </message>
    <message>
        <source>伪终端（模拟器或转接程序）</source>
        <comment>port_kind_pseudo_terminal</comment>
        <translation>Pseudo-terminal (an emulator or a bridge)</translation>
    </message>
    <message>
        <source>主板串口</source>
        <comment>port_kind_built_in</comment>
        <translation>Built-in serial port</translation>
    </message>
    <message>
        <source>USB 串口转换器</source>
        <comment>port_kind_usb_serial</comment>
        <translation>USB serial adapter</translation>
    </message>
    <message>
        <source>USB 通信设备（CDC ACM）</source>
        <comment>port_kind_usb_modem</comment>
        <translation>USB modem-class device (CDC ACM)</translation>
    </message>
    <message>
        <source>延迟定时器 %1 ms 且无法调低，每个应答都会推迟（调低方法见 README 中的 udev 规则）</source>
        <comment>port_latency_timer_high</comment>
        <translation>latency timer %1 ms and cannot be lowered: every reply waits for it (the udev rule in the README lowers it)</translation>
    </message>
</context>
<context>
    <name>data</name>
    <message>
        <source>无效的文件扩展名</source>
        <comment>bad_extension</comment>
        <translation>Invalid file extension</translation>
    </message>
    <message>
        <source>Hex文件</source>
        <comment>format_hex</comment>
        <translation>Hex files</translation>
    </message>
    <message>
        <source>S记录文件</source>
        <comment>format_srec</comment>
        <translation>S-record files</translation>
    </message>
    <message>
        <source>Bin文件</source>
        <comment>format_bin</comment>
        <translation>Bin files</translation>
    </message>
    <message>
        <source>所有文件</source>
        <comment>format_all_files</comment>
        <translation>All files</translation>
    </message>
    <message>
        <source>不是普通文件，无法写入：%1</source>
        <comment>save_not_a_file</comment>
        <translation>Not a regular file, cannot write: %1</translation>
    </message>
    <message>
        <source>文件是只读的，无法写入：%1</source>
        <comment>save_read_only</comment>
        <translation>The file is read-only, cannot write: %1</translation>
    </message>
    <message>
        <source>无法在文件夹中创建文件：%1</source>
        <comment>save_no_temporary</comment>
        <translation>Cannot create a file in the folder: %1</translation>
    </message>
    <message>
        <source>文件已写入，但未能确认已存入磁盘：%1</source>
        <comment>save_not_synced</comment>
        <translation>File written, but not confirmed as stored on disk: %1</translation>
    </message>
    <message>
        <source>无法替换文件：%1</source>
        <comment>save_not_replaced</comment>
        <translation>Cannot replace the file: %1</translation>
    </message>
    <message>
        <source>写入文件失败（磁盘可能已满），原文件未改动：%1</source>
        <comment>save_write_failed</comment>
        <translation>Writing the file failed (the disk may be full), the original file is unchanged: %1</translation>
    </message>
    <message>
        <source>地址超出该S记录格式的范围，请改用.s28、.s37或.srec：%1</source>
        <comment>save_srec_range</comment>
        <translation>Addresses beyond this S-record format&apos;s range, use .s28, .s37 or .srec: %1</translation>
    </message>
    <message>
        <source>文件名为空，只有扩展名：%1</source>
        <comment>save_empty_name</comment>
        <translation>Empty file name, only an extension: %1</translation>
    </message>
    <message>
        <source>文件夹不存在：%1</source>
        <comment>save_no_folder</comment>
        <translation>The folder does not exist: %1</translation>
    </message>
</context>
<context>
    <name>devices</name>
    <message>
        <source>单片机</source>
        <comment>class_microcontroller</comment>
        <translation>Microcontroller</translation>
    </message>
    <message>
        <source>存储器</source>
        <comment>class_memory</comment>
        <translation>Memory</translation>
    </message>
    <message>
        <source>可编程逻辑器件</source>
        <comment>class_programmable_logic</comment>
        <translation>Programmable logic</translation>
    </message>
</context>
<context>
    <name>gui</name>
    <message>
        <source>工具栏</source>
        <comment>tool_bar</comment>
        <translation>Tool bar</translation>
    </message>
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
        <source>确定</source>
        <comment>ok</comment>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <comment>cancel</comment>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>应用</source>
        <comment>apply</comment>
        <translation>Apply</translation>
    </message>
    <message>
        <source>关闭</source>
        <comment>close</comment>
        <translation>Close</translation>
    </message>
    <message>
        <source>停止</source>
        <comment>stop</comment>
        <translation>Stop</translation>
    </message>
    <message>
        <source>是(&amp;Y)</source>
        <comment>box_yes</comment>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>否(&amp;N)</source>
        <comment>box_no</comment>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>中止(&amp;A)</source>
        <comment>box_abort</comment>
        <translation>&amp;Abort</translation>
    </message>
    <message>
        <source>重试(&amp;R)</source>
        <comment>box_retry</comment>
        <translation>&amp;Retry</translation>
    </message>
    <message>
        <source>忽略(&amp;I)</source>
        <comment>box_ignore</comment>
        <translation>&amp;Ignore</translation>
    </message>
    <message>
        <source>重试(&amp;T)</source>
        <comment>box_try_again</comment>
        <translation>&amp;Try again</translation>
    </message>
    <message>
        <source>继续(&amp;C)</source>
        <comment>box_continue</comment>
        <translation>&amp;Continue</translation>
    </message>
    <message>
        <source>操作日志</source>
        <comment>operation_log</comment>
        <translation>Operation log</translation>
    </message>
    <message>
        <source>清除操作日志</source>
        <comment>clear_operation_log</comment>
        <translation>Clear operation log</translation>
    </message>
    <message>
        <source>复制</source>
        <comment>copy</comment>
        <translation>Copy</translation>
    </message>
    <message>
        <source>全选</source>
        <comment>select_all</comment>
        <translation>Select all</translation>
    </message>
    <message>
        <source>系统信息</source>
        <comment>system_information</comment>
        <translation>System information</translation>
    </message>
    <message>
        <source>完成进度</source>
        <comment>progress</comment>
        <translation>Progress</translation>
    </message>
    <message>
        <source>已用 00:00，剩余 00:00</source>
        <comment>widest_progress_time</comment>
        <translation>Elapsed 00:00, remaining 00:00</translation>
    </message>
    <message>
        <source>已用 %1</source>
        <comment>time_used</comment>
        <translation>Elapsed %1</translation>
    </message>
    <message>
        <source>操作信息</source>
        <comment>operation_information</comment>
        <translation>Operation</translation>
    </message>
    <message>
        <source>梦想成就未来</source>
        <comment>greeting</comment>
        <translation>Dreams make the future</translation>
    </message>
    <message>
        <source>正在执行操作，请等待当前操作结束</source>
        <comment>command_refused</comment>
        <translation>A command is running; wait until it ends</translation>
    </message>
    <message>
        <source>最近的文件</source>
        <comment>recent_files</comment>
        <translation>Recent files</translation>
    </message>
    <message>
        <source>（仿真）</source>
        <comment>simulated_title</comment>
        <translation> (simulated)</translation>
    </message>
    <message>
        <source>语言</source>
        <comment>language_menu</comment>
        <translation>Language</translation>
    </message>
    <message>
        <source>器件类别</source>
        <comment>device_class</comment>
        <translation>Device class</translation>
    </message>
    <message>
        <source>厂商名称</source>
        <comment>maker</comment>
        <translation>Maker</translation>
    </message>
    <message>
        <source>器件名称</source>
        <comment>device_name</comment>
        <translation>Device</translation>
    </message>
    <message>
        <source>请选择</source>
        <comment>please_choose</comment>
        <translation>Choose</translation>
    </message>
    <message>
        <source>检查特征字</source>
        <comment>auto_check_signature</comment>
        <translation>Check signature</translation>
    </message>
    <message>
        <source>擦除操作</source>
        <comment>auto_erase</comment>
        <translation>Erase</translation>
    </message>
    <message>
        <source>查空</source>
        <comment>auto_blank_check</comment>
        <translation>Blank check</translation>
    </message>
    <message>
        <source>编程</source>
        <comment>auto_program</comment>
        <translation>Program</translation>
    </message>
    <message>
        <source>校验</source>
        <comment>auto_verify</comment>
        <translation>Verify</translation>
    </message>
    <message>
        <source>加密</source>
        <comment>auto_lock</comment>
        <translation>Lock</translation>
    </message>
    <message>
        <source>加密等级设定</source>
        <comment>auto_lock_level_frame</comment>
        <translation>Lock level</translation>
    </message>
    <message>
        <source>加密等级%1</source>
        <comment>auto_lock_level</comment>
        <translation>Lock level %1</translation>
    </message>
    <message>
        <source>多机编程</source>
        <comment>gang</comment>
        <translation>Gang programming</translation>
    </message>
    <message>
        <source>端口</source>
        <comment>gang_ports</comment>
        <translation>Ports</translation>
    </message>
    <message>
        <source>等待</source>
        <comment>gang_waiting</comment>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>重新开始</source>
        <comment>gang_restart</comment>
        <translation>Restart</translation>
    </message>
    <message>
        <source>全部开始</source>
        <comment>gang_start_all</comment>
        <translation>Start all</translation>
    </message>
    <message>
        <source>运行中</source>
        <comment>gang_running</comment>
        <translation>Running</translation>
    </message>
    <message>
        <source>完成</source>
        <comment>gang_done</comment>
        <translation>Done</translation>
    </message>
    <message>
        <source>通过</source>
        <comment>gang_passed</comment>
        <translation>Passed</translation>
    </message>
    <message>
        <source>已停止</source>
        <comment>gang_stopped</comment>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>失败：%1</source>
        <comment>gang_failed</comment>
        <translation>Failed: %1</translation>
    </message>
    <message>
        <source>通过 %1  失败 %2</source>
        <comment>gang_counts</comment>
        <translation>Passed %1  Failed %2</translation>
    </message>
    <message>
        <source>作业文件 (*.json)</source>
        <comment>job_filter</comment>
        <translation>Job files (*.json)</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <comment>csv_filter</comment>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>请先装入要编程的文件</source>
        <comment>job_no_image</comment>
        <translation>Load the file to program first</translation>
    </message>
    <message>
        <source>退出生产模式？</source>
        <comment>leave_production_question</comment>
        <translation>Leave production mode?</translation>
    </message>
    <message>
        <source>保存作业</source>
        <comment>save_job</comment>
        <translation>Save job</translation>
    </message>
    <message>
        <source>打开作业</source>
        <comment>open_job</comment>
        <translation>Open job</translation>
    </message>
    <message>
        <source>导出结果</source>
        <comment>export_results</comment>
        <translation>Export results</translation>
    </message>
    <message>
        <source>导出结果…</source>
        <comment>export_results_item</comment>
        <translation>Export results…</translation>
    </message>
    <message>
        <source>作业名称</source>
        <comment>job_name</comment>
        <translation>Job name</translation>
    </message>
    <message>
        <source>每片写入序列号</source>
        <comment>job_serial_on</comment>
        <translation>Write a serial number into each chip</translation>
    </message>
    <message>
        <source>序列号地址</source>
        <comment>job_serial_address</comment>
        <translation>Serial number address</translation>
    </message>
    <message>
        <source>字节数</source>
        <comment>job_serial_size</comment>
        <translation>Bytes</translation>
    </message>
    <message>
        <source>格式</source>
        <comment>job_serial_format</comment>
        <translation>Format</translation>
    </message>
    <message>
        <source>起始序列号</source>
        <comment>job_serial_start</comment>
        <translation>First serial number</translation>
    </message>
    <message>
        <source>步长</source>
        <comment>job_serial_step</comment>
        <translation>Step</translation>
    </message>
    <message>
        <source>不限</source>
        <comment>job_serial_no_limit</comment>
        <translation>No limit</translation>
    </message>
    <message>
        <source>最后序列号</source>
        <comment>job_serial_last</comment>
        <translation>Last serial number</translation>
    </message>
    <message>
        <source>结果库</source>
        <comment>results_store</comment>
        <translation>Results store</translation>
    </message>
    <message>
        <source>序列号设置中有无效的数</source>
        <comment>job_serial_bad_number</comment>
        <translation>A serial number setting is not a valid number</translation>
    </message>
    <message>
        <source>序列号设置无效：%1</source>
        <comment>job_serial_invalid</comment>
        <translation>Invalid serial number settings: %1</translation>
    </message>
    <message>
        <source>无法读取映像文件 %1</source>
        <comment>job_image_unreadable</comment>
        <translation>Cannot read the image file %1</translation>
    </message>
    <message>
        <source>作业文件无效：%1</source>
        <comment>job_invalid</comment>
        <translation>Invalid job file: %1</translation>
    </message>
    <message>
        <source>生产模式</source>
        <comment>production</comment>
        <translation>Production mode</translation>
    </message>
    <message>
        <source>作业：%1&#x3000;器件：%2&#x3000;映像 CRC-32：%3</source>
        <comment>production_job_line</comment>
        <translation>Job: %1   Device: %2   Image CRC-32: %3</translation>
    </message>
    <message>
        <source>下一片 (Enter/F5)</source>
        <comment>production_next_chip</comment>
        <translation>Next chip (Enter/F5)</translation>
    </message>
    <message>
        <source>退出生产模式</source>
        <comment>production_leave</comment>
        <translation>Leave production mode</translation>
    </message>
    <message>
        <source>下一序列号：%1</source>
        <comment>production_next_serial</comment>
        <translation>Next serial number: %1</translation>
    </message>
    <message>
        <source>通过 %1</source>
        <comment>production_passed</comment>
        <translation>Passed %1</translation>
    </message>
    <message>
        <source>失败 %1</source>
        <comment>production_failed</comment>
        <translation>Failed %1</translation>
    </message>
    <message>
        <source>结果库合计：通过 %1，失败 %2，未完成 %3</source>
        <comment>production_store_totals</comment>
        <translation>Results store total: passed %1, failed %2, unfinished %3</translation>
    </message>
    <message>
        <source>通过</source>
        <comment>production_chip_passed</comment>
        <translation>Passed</translation>
    </message>
    <message>
        <source>%1&#x3000;通过</source>
        <comment>production_serial_chip_passed</comment>
        <translation>%1  Passed</translation>
    </message>
    <message>
        <source>未开始</source>
        <comment>production_chip_not_started</comment>
        <translation>Not started</translation>
    </message>
    <message>
        <source>失败：%1</source>
        <comment>production_chip_failed</comment>
        <translation>Failed: %1</translation>
    </message>
    <message>
        <source>%1&#x3000;失败：%2</source>
        <comment>production_serial_chip_failed</comment>
        <translation>%1  Failed: %2</translation>
    </message>
    <message>
        <source>编程中……</source>
        <comment>production_chip_running</comment>
        <translation>Programming…</translation>
    </message>
    <message>
        <source>自动检测换片</source>
        <comment>production_detect_chip_change</comment>
        <translation>Detect chip changes</translation>
    </message>
    <message>
        <source>正在写入芯片。现在退出会使芯片只写入一半（一次性编程的芯片将无法再用）。要停止并退出吗？</source>
        <comment>exit_while_writing</comment>
        <translation>The chip is being written. Quitting now leaves it half written (a one-time programmable chip cannot be used again). Stop and quit?</translation>
    </message>
    <message>
        <source>停止并退出</source>
        <comment>stop_and_exit</comment>
        <translation>Stop and Quit</translation>
    </message>
    <message>
        <source>继续</source>
        <comment>go_on_writing</comment>
        <translation>Continue</translation>
    </message>
    <message>
        <source>运行中：%1</source>
        <comment>gang_step</comment>
        <translation>Running: %1</translation>
    </message>
    <message>
        <source>运行中：%1 %2%</source>
        <comment>gang_step_percent</comment>
        <translation>Running: %1 %2%</translation>
    </message>
    <message>
        <source>失败（%1）：%2</source>
        <comment>gang_failed_in</comment>
        <translation>Failed (%1): %2</translation>
    </message>
    <message>
        <source>工位程序意外结束</source>
        <comment>gang_ended_unexpectedly</comment>
        <translation>The station&apos;s program ended unexpectedly</translation>
    </message>
    <message>
        <source>请先勾选要开始的工位。</source>
        <comment>gang_nothing_ticked</comment>
        <translation>Tick the stations to start first.</translation>
    </message>
    <message>
        <source>多机编程正在运行。要停止所有工位并关闭吗？</source>
        <comment>gang_close_while_running</comment>
        <translation>Stations are running. Stop them all and close?</translation>
    </message>
    <message>
        <source>多机编程 %1：通过</source>
        <comment>gang_log_passed</comment>
        <translation>Gang %1: passed</translation>
    </message>
    <message>
        <source>多机编程 %1：%2</source>
        <comment>gang_log_failed</comment>
        <translation>Gang %1: %2</translation>
    </message>
    <message>
        <source>多机编程 %1：已停止</source>
        <comment>gang_log_stopped</comment>
        <translation>Gang %1: stopped</translation>
    </message>
    <message>
        <source>要导出哪个结果库？</source>
        <comment>export_which_store</comment>
        <translation>Which results store to export?</translation>
    </message>
    <message>
        <source>已从结果库 %2 导出 %1 行到 %3</source>
        <comment>exported_rows</comment>
        <translation>Rows exported from results store %2 to %3: %1</translation>
    </message>
    <message>
        <source>作业：%1（%2）</source>
        <comment>gang_job</comment>
        <translation>Job: %1 (%2)</translation>
    </message>
    <message>
        <source>无作业：各工位运行自动编程序列</source>
        <comment>gang_no_job</comment>
        <translation>No job: each station runs the automatic sequence</translation>
    </message>
    <message>
        <source>选择作业…</source>
        <comment>gang_choose_job</comment>
        <translation>Choose job…</translation>
    </message>
    <message>
        <source>不用作业</source>
        <comment>gang_drop_job</comment>
        <translation>No job</translation>
    </message>
    <message>
        <source>作业不能用：%1</source>
        <comment>gang_job_unusable</comment>
        <translation>The job cannot run: %1</translation>
    </message>
    <message>
        <source>下一片</source>
        <comment>gang_next_chip</comment>
        <translation>Next chip</translation>
    </message>
    <message>
        <source>放入芯片后按“下一片”或 Enter</source>
        <comment>gang_insert_chip</comment>
        <translation>Insert a chip, then press Next chip or Enter</translation>
    </message>
    <message>
        <source>等待换片（自动检测）</source>
        <comment>gang_detecting</comment>
        <translation>Waiting for a chip change (detect)</translation>
    </message>
    <message>
        <source>芯片 %1：%2</source>
        <comment>gang_chip</comment>
        <translation>Chip %1: %2</translation>
    </message>
    <message>
        <source>错误：%1</source>
        <comment>gang_chip_error</comment>
        <translation>Error: %1</translation>
    </message>
    <message>
        <source>通过 %1  失败 %2  错误 %3</source>
        <comment>gang_job_counts</comment>
        <translation>Passed %1  Failed %2  Errors %3</translation>
    </message>
    <message>
        <source>结果库合计：通过 %1，失败 %2，错误 %3，未完成 %4（%5）</source>
        <comment>gang_store_totals</comment>
        <translation>Results store totals: passed %1, failed %2, errors %3, unfinished %4 (%5)</translation>
    </message>
    <message>
        <source>结果库读不出：%1</source>
        <comment>gang_store_unreadable</comment>
        <translation>The results store cannot be read: %1</translation>
    </message>
    <message>
        <source>工位故障</source>
        <comment>production_station_fault</comment>
        <translation>Station fault</translation>
    </message>
    <message>
        <source>本片不计入通过或失败。检查编程器的连接后按“重新连接”，或按下一片重新打开端口。</source>
        <comment>production_station_fault_advice</comment>
        <translation>No chip is counted passed or failed. Check the connection to the programmer, then press Reconnect, or start the next chip to open the port again.</translation>
    </message>
    <message>
        <source>重新连接</source>
        <comment>production_reconnect</comment>
        <translation>Reconnect</translation>
    </message>
    <message>
        <source>连接已恢复</source>
        <comment>production_reconnected</comment>
        <translation>Link restored</translation>
    </message>
    <message>
        <source>放入芯片后按 Enter</source>
        <comment>production_insert_chip</comment>
        <translation>Insert a chip, then press Enter</translation>
    </message>
    <message>
        <source>端口：%1&#x3000;结果库：%2</source>
        <comment>production_where</comment>
        <translation>Port: %1   Results store: %2</translation>
    </message>
    <message>
        <source>保存地址范围</source>
        <comment>save_range</comment>
        <translation>Save Address Range</translation>
    </message>
    <message>
        <source>起始地址:长度（十进制，或以 0x、&amp;H 开头的十六进制）</source>
        <comment>save_range_prompt</comment>
        <translation>START:LENGTH (decimal, or hexadecimal after 0x or &amp;H)</translation>
    </message>
    <message>
        <source>地址范围无效：%1（应为 起始地址:长度）</source>
        <comment>save_range_bad</comment>
        <translation>Invalid address range: %1 (give START:LENGTH)</translation>
    </message>
    <message>
        <source>操作员</source>
        <comment>production_operator</comment>
        <translation>Operator</translation>
    </message>
    <message>
        <source>多机编程 %1 芯片 %2：%3</source>
        <comment>gang_log_chip</comment>
        <translation>Gang %1 chip %2: %3</translation>
    </message>
    <message>
        <source>端口：%1&#x3000;结果库：%2&#x3000;本地队列中有 %3 个结果尚未送到结果库</source>
        <comment>production_where_spooled</comment>
        <translation>Port: %1   Results store: %2   Outcomes in the local spool, not yet in the store: %3</translation>
    </message>
    <message>
        <source>(%1 --help 列出全部选项)</source>
        <comment>help_lists_options</comment>
        <translation>(%1 --help lists the options)</translation>
    </message>
    <message>
        <source>%1：没有可打开窗口的显示（未设置 DISPLAY 和 WAYLAND_DISPLAY）。
请在桌面上运行，或在 xvfb-run 下运行，或用 --batch 在控制台运行。</source>
        <comment>no_display</comment>
        <translation>%1: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set).
Run it on a desktop, under xvfb-run, or use --batch for a console run.</translation>
    </message>
    <message>
        <source>%1：--gang：找不到本程序，无法为各工位再次启动它</source>
        <comment>gang_cannot_restart</comment>
        <translation>%1: --gang: cannot find this program to start it again</translation>
    </message>
</context>
<context>
    <name>line</name>
    <message>
        <source>生产线</source>
        <comment>title</comment>
        <translation>Production line</translation>
    </message>
    <message>
        <source>空闲</source>
        <comment>state_idle</comment>
        <translation>Idle</translation>
    </message>
    <message>
        <source>编程中</source>
        <comment>state_running</comment>
        <translation>Programming</translation>
    </message>
    <message>
        <source>已停止</source>
        <comment>state_stopped</comment>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>工位故障</source>
        <comment>state_error</comment>
        <translation>Station fault</translation>
    </message>
    <message>
        <source>合格</source>
        <comment>passed</comment>
        <translation>Passed</translation>
    </message>
    <message>
        <source>不合格</source>
        <comment>failed</comment>
        <translation>Failed</translation>
    </message>
    <message>
        <source>错误</source>
        <comment>errors</comment>
        <translation>Errors</translation>
    </message>
    <message>
        <source>良率</source>
        <comment>yield</comment>
        <translation>Yield</translation>
    </message>
    <message>
        <source>片/小时</source>
        <comment>chips_per_hour</comment>
        <translation>chips/hour</translation>
    </message>
    <message>
        <source>上一片</source>
        <comment>last_chip</comment>
        <translation>Last chip</translation>
    </message>
    <message>
        <source>序列号</source>
        <comment>serial</comment>
        <translation>serial</translation>
    </message>
    <message>
        <source>原因</source>
        <comment>reason</comment>
        <translation>Reason</translation>
    </message>
    <message>
        <source>全线合计</source>
        <comment>totals</comment>
        <translation>Line totals</translation>
    </message>
    <message>
        <source>失败类型</source>
        <comment>failures_by_kind</comment>
        <translation>Failures by kind</translation>
    </message>
    <message>
        <source>作业</source>
        <comment>job</comment>
        <translation>Job</translation>
    </message>
    <message>
        <source>器件</source>
        <comment>device</comment>
        <translation>Device</translation>
    </message>
    <message>
        <source>已连接</source>
        <comment>connected</comment>
        <translation>Connected</translation>
    </message>
    <message>
        <source>连接中断，正在重连…</source>
        <comment>disconnected</comment>
        <translation>Connection lost, reconnecting…</translation>
    </message>
    <message>
        <source>尚无芯片</source>
        <comment>no_chip</comment>
        <translation>No chip yet</translation>
    </message>
    <message>
        <source>结果库中的全部工位</source>
        <comment>line_view</comment>
        <translation>Every station in the results store</translation>
    </message>
    <message>
        <source>主机</source>
        <comment>host</comment>
        <translation>Host</translation>
    </message>
    <message>
        <source>端口</source>
        <comment>port</comment>
        <translation>Port</translation>
    </message>
    <message>
        <source>未完成</source>
        <comment>unfinished</comment>
        <translation>Unfinished</translation>
    </message>
</context>
<context>
    <name>link</name>
    <message>
        <source>正在停止，等待已发出命令的应答......</source>
        <comment>stopping</comment>
        <translation>Stopping; waiting for the replies to commands already sent...</translation>
    </message>
</context>
<context>
    <name>platform</name>
    <message>
        <source>是普通文件，不是串口设备</source>
        <comment>path_is_regular_file</comment>
        <translation>is a regular file, not a serial device</translation>
    </message>
    <message>
        <source>是文件夹，不是串口设备</source>
        <comment>path_is_folder</comment>
        <translation>is a folder, not a serial device</translation>
    </message>
    <message>
        <source>不是串口设备</source>
        <comment>path_is_not_serial_device</comment>
        <translation>is not a serial device</translation>
    </message>
</context>
<context>
    <name>production</name>
    <message>
        <source>作业的器件是 %1，当前器件是 %2</source>
        <comment>wrong_device</comment>
        <translation>The job&apos;s device is %1, the current device is %2</translation>
    </message>
    <message>
        <source>映像文件已改变，不能按此作业编程：作业记录的 CRC-32 为 %1，文件现在为 %2</source>
        <comment>image_changed</comment>
        <translation>The image file has changed, the job cannot program it: the job recorded CRC-32 %1, the file now has %2</translation>
    </message>
    <message>
        <source>无法读取映像文件 %1</source>
        <comment>image_unreadable</comment>
        <translation>Cannot read the image file %1</translation>
    </message>
    <message>
        <source>作业中的步骤不可用：%1</source>
        <comment>bad_step</comment>
        <translation>A step of the job is not available: %1</translation>
    </message>
    <message>
        <source>序列号的位置超出器件容量</source>
        <comment>serial_outside</comment>
        <translation>The serial number&apos;s place is beyond the device&apos;s capacity</translation>
    </message>
    <message>
        <source>序列号已用完，不能再开始新的芯片</source>
        <comment>range_used_up</comment>
        <translation>Serial numbers used up, no new chip can start</translation>
    </message>
    <message>
        <source>结果库无法使用：%1</source>
        <comment>store_unusable</comment>
        <translation>Results store unusable: %1</translation>
    </message>
    <message>
        <source>结果未能记入结果库：%1</source>
        <comment>not_recorded</comment>
        <translation>Result not recorded in the results store: %1</translation>
    </message>
    <message>
        <source>已停止</source>
        <comment>stopped</comment>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>放入下一片芯片（序列号 %1），按 Enter 开始，输入 q 结束：</source>
        <comment>next_chip_prompt</comment>
        <translation>Insert the next chip (serial %1), press Enter to start, or q to finish: </translation>
    </message>
    <message>
        <source>放入下一片芯片，按 Enter 开始，输入 q 结束：</source>
        <comment>next_chip_prompt_plain</comment>
        <translation>Insert the next chip, press Enter to start, or q to finish: </translation>
    </message>
    <message>
        <source>等待换片：请取出芯片并放入下一片</source>
        <comment>waiting_for_chip</comment>
        <translation>Waiting for a chip change: remove the chip and insert the next one</translation>
    </message>
    <message>
        <source>器件 %1 没有可读的特征字，不能自动检测换片</source>
        <comment>no_signature_to_detect</comment>
        <translation>Device %1 has no readable signature: chip changes cannot be detected</translation>
    </message>
    <message>
        <source>共运行 %1 片芯片，%2 片通过</source>
        <comment>chips_ran</comment>
        <translation>Chips run: %1, passed: %2</translation>
    </message>
    <message>
        <source>作业的器件 %1 不是 %2 的器件</source>
        <comment>unknown_device</comment>
        <translation>The job&apos;s device %1 is not one of %2&apos;s devices</translation>
    </message>
    <message>
        <source>映像 %1 不是普通文件</source>
        <comment>image_not_a_file</comment>
        <translation>The image %1 is not a regular file</translation>
    </message>
    <message>
        <source>映像文件 %1 有 %2 字节，器件 %3 的映像最多 %4 字节</source>
        <comment>image_too_large</comment>
        <translation>The image file %1 holds %2 bytes; an image for the %3 holds at most %4 bytes</translation>
    </message>
    <message>
        <source>read 不能作为作业的步骤：它用芯片的内容替换映像，之后的校验对任何芯片都通过</source>
        <comment>read_step</comment>
        <translation>read cannot be a job step: it replaces the image with what the chip holds, so a later verify passes any chip</translation>
    </message>
    <message>
        <source>作业最后的编程步骤 %1 之后没有校验：请在其后加入 verify、compare 或带校验的 auto</source>
        <comment>unproven_step</comment>
        <translation>Nothing checks what the job&apos;s last programming step, %1, wrote: add verify, compare or an auto that verifies after it</translation>
    </message>
    <message>
        <source>序列号会覆盖映像中地址 %1 的字节 %2（不是 FF）；确要覆盖时在作业的 serial 中写 &quot;overwrite&quot;: true</source>
        <comment>serial_over_image</comment>
        <translation>The serial number would overwrite the image&apos;s byte %2 at address %1 (not FF); if that is meant, write &quot;overwrite&quot;: true in the job&apos;s serial</translation>
    </message>
    <message>
        <source>无法连接结果库（%1）：本工位在其恢复之前不取新芯片，正在等待……</source>
        <comment>store_wait</comment>
        <translation>The results store cannot be reached (%1): this station takes no new chip until it answers; waiting...</translation>
    </message>
    <message>
        <source>结果库已恢复，继续</source>
        <comment>store_back</comment>
        <translation>The results store answers again; going on</translation>
    </message>
    <message>
        <source>芯片 %1 的结果已存入本地队列，结果库恢复后送出（%2）</source>
        <comment>outcome_spooled</comment>
        <translation>Chip %1&apos;s outcome is kept in the local spool and sent once the store answers (%2)</translation>
    </message>
    <message>
        <source>本地队列中还有 %1 个结果未送到结果库：请运行 %2</source>
        <comment>spool_left</comment>
        <translation>Outcomes still in the local spool, not in the results store: %1; run %2</translation>
    </message>
    <message>
        <source>结果库拒收结果：%1（保存在 %2）</source>
        <comment>outcome_refused</comment>
        <translation>The results store refused an outcome: %1 (kept in %2)</translation>
    </message>
    <message>
        <source>%1 已断开</source>
        <comment>port_lost_label</comment>
        <translation>%1 lost</translation>
    </message>
    <message>
        <source>与编程器的连接中断（%1，%2）</source>
        <comment>link_lost</comment>
        <translation>Link to the programmer lost (%1, %2)</translation>
    </message>
    <message>
        <source>插座已空，放入下一片芯片（序列号 %1）</source>
        <comment>socket_empty</comment>
        <translation>The socket is empty: insert the next chip (serial %1)</translation>
    </message>
    <message>
        <source>插座已空，放入下一片芯片</source>
        <comment>socket_empty_plain</comment>
        <translation>The socket is empty: insert the next chip</translation>
    </message>
    <message>
        <source>已将 %1 个结果送到结果库 %2，本地队列已空</source>
        <comment>spool_flushed</comment>
        <translation>Outcomes sent to the results store %2: %1; the spool is empty</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <comment>job_line</comment>
        <translation>line %1: %2</translation>
    </message>
    <message>
        <source>unknown key &quot;%1&quot; (a job&apos;s keys are %2)</source>
        <comment>job_unknown_key</comment>
        <translation>unknown key &quot;%1&quot; (a job&apos;s keys are %2)</translation>
    </message>
    <message>
        <source>unknown key &quot;%1&quot; (serial&apos;s keys are %2)</source>
        <comment>serial_unknown_key</comment>
        <translation>unknown key &quot;%1&quot; (serial&apos;s keys are %2)</translation>
    </message>
    <message>
        <source>%1 is not a number (e.g. 4096 or &quot;0x1000&quot;)</source>
        <comment>job_not_a_number</comment>
        <translation>%1 is not a number (e.g. 4096 or &quot;0x1000&quot;)</translation>
    </message>
    <message>
        <source>%1 is not a non-empty text</source>
        <comment>job_not_a_text</comment>
        <translation>%1 is not a non-empty text</translation>
    </message>
    <message>
        <source>the job needs %1</source>
        <comment>job_needs_key</comment>
        <translation>the job needs %1</translation>
    </message>
    <message>
        <source>serial is not an object</source>
        <comment>serial_not_object</comment>
        <translation>serial is not an object</translation>
    </message>
    <message>
        <source>serial needs an address</source>
        <comment>serial_needs_address</comment>
        <translation>serial needs an address</translation>
    </message>
    <message>
        <source>serial address is too large</source>
        <comment>serial_address</comment>
        <translation>serial address is too large</translation>
    </message>
    <message>
        <source>serial size is 1 to 8 bytes</source>
        <comment>serial_size</comment>
        <translation>serial size is 1 to 8 bytes</translation>
    </message>
    <message>
        <source>serial format is binary-le, binary-be, bcd or ascii</source>
        <comment>serial_format</comment>
        <translation>serial format is binary-le, binary-be, bcd or ascii</translation>
    </message>
    <message>
        <source>serial overwrite is true or false</source>
        <comment>serial_overwrite</comment>
        <translation>serial overwrite is true or false</translation>
    </message>
    <message>
        <source>serial step is 0: every chip would get the same number</source>
        <comment>serial_step</comment>
        <translation>serial step is 0: every chip would get the same number</translation>
    </message>
    <message>
        <source>serial numbers above %1 cannot be stored</source>
        <comment>serial_storable</comment>
        <translation>serial numbers above %1 cannot be stored</translation>
    </message>
    <message>
        <source>serial last is below start</source>
        <comment>serial_last</comment>
        <translation>serial last is below start</translation>
    </message>
    <message>
        <source>not JSON (line %1)</source>
        <comment>not_json_line</comment>
        <translation>not JSON (line %1)</translation>
    </message>
    <message>
        <source>not JSON</source>
        <comment>not_json</comment>
        <translation>not JSON</translation>
    </message>
    <message>
        <source>not a JSON object</source>
        <comment>not_json_object</comment>
        <translation>not a JSON object</translation>
    </message>
    <message>
        <source>line %1: &quot;%2&quot; is given twice (first on line %3)</source>
        <comment>job_key_twice</comment>
        <translation>line %1: &quot;%2&quot; is given twice (first on line %3)</translation>
    </message>
    <message>
        <source>language is &quot;zh_CN&quot; or &quot;en&quot;</source>
        <comment>job_language</comment>
        <translation>language is &quot;zh_CN&quot; or &quot;en&quot;</translation>
    </message>
    <message>
        <source>imageCrc32 is not eight hex digits</source>
        <comment>job_crc</comment>
        <translation>imageCrc32 is not eight hex digits</translation>
    </message>
    <message>
        <source>the job needs steps, a list of command words</source>
        <comment>job_steps</comment>
        <translation>the job needs steps, a list of command words</translation>
    </message>
    <message>
        <source>steps holds something that is not a command word</source>
        <comment>job_step_not_word</comment>
        <translation>steps holds something that is not a command word</translation>
    </message>
    <message>
        <source>lockLevel is 0 to 3</source>
        <comment>job_lock_level</comment>
        <translation>lockLevel is 0 to 3</translation>
    </message>
    <message>
        <source>sparse is true or false</source>
        <comment>job_sparse</comment>
        <translation>sparse is true or false</translation>
    </message>
    <message>
        <source>lease is 1 to %1 numbers</source>
        <comment>job_lease</comment>
        <translation>lease is 1 to %1 numbers</translation>
    </message>
    <message>
        <source>cannot read it</source>
        <comment>job_unreadable</comment>
        <translation>cannot read it</translation>
    </message>
    <message>
        <source>--job %1: %2</source>
        <comment>job_file_refused</comment>
        <translation>--job %1: %2</translation>
    </message>
    <message>
        <source>--device %1 contradicts the job&apos;s device %2</source>
        <comment>job_device_contradicted</comment>
        <translation>--device %1 contradicts the job&apos;s device %2</translation>
    </message>
    <message>
        <source>--lock-level contradicts the job&apos;s lockLevel</source>
        <comment>job_lock_level_contradicted</comment>
        <translation>--lock-level contradicts the job&apos;s lockLevel</translation>
    </message>
    <message>
        <source>--sparse contradicts the job (sparse is false)</source>
        <comment>job_sparse_contradicted</comment>
        <translation>--sparse contradicts the job (sparse is false)</translation>
    </message>
    <message>
        <source>--load: the job names its image</source>
        <comment>job_names_image</comment>
        <translation>--load: the job names its image</translation>
    </message>
    <message>
        <source>--fill: the job&apos;s image is what the chips get</source>
        <comment>job_image_is_fill</comment>
        <translation>--fill: the job&apos;s image is what the chips get</translation>
    </message>
    <message>
        <source>--save: a job&apos;s buffer holds no chip&apos;s number to save</source>
        <comment>job_saves_nothing</comment>
        <translation>--save: a job&apos;s buffer holds no chip&apos;s number to save</translation>
    </message>
    <message>
        <source>command words: the job&apos;s steps are the commands</source>
        <comment>job_steps_are_commands</comment>
        <translation>command words: the job&apos;s steps are the commands</translation>
    </message>
    <message>
        <source>--no-...: the job&apos;s steps say what runs</source>
        <comment>job_steps_say</comment>
        <translation>--no-...: the job&apos;s steps say what runs</translation>
    </message>
    <message>
        <source>--chips and --results go with --job or --export-results</source>
        <comment>chips_results_need_job</comment>
        <translation>--chips and --results go with --job or --export-results</translation>
    </message>
    <message>
        <source>without --job, --export-results only exports</source>
        <comment>export_only</comment>
        <translation>without --job, --export-results only exports</translation>
    </message>
    <message>
        <source>cannot write %1</source>
        <comment>job_unwritable</comment>
        <translation>cannot write %1</translation>
    </message>
    <message>
        <source>serial numbers above %1 do not fit a %2-byte %3 serial</source>
        <comment>serial_fit</comment>
        <translation>serial numbers above %1 do not fit a %2-byte %3 serial</translation>
    </message>
</context>
<context>
    <name>protocol</name>
    <message>
        <source>开始进行联机操作，请稍候......</source>
        <comment>online_start</comment>
        <translation>Connecting, please wait...</translation>
    </message>
</context>
<context>
    <name>usage</name>
    <message>
        <source>%1 needs a file</source>
        <comment>needs_file</comment>
        <translation>%1 needs a file</translation>
    </message>
    <message>
        <source>%1 needs a device name</source>
        <comment>needs_device_name</comment>
        <translation>%1 needs a device name</translation>
    </message>
    <message>
        <source>%1 needs a job file</source>
        <comment>needs_job_file</comment>
        <translation>%1 needs a job file</translation>
    </message>
    <message>
        <source>%1 needs a name</source>
        <comment>needs_name</comment>
        <translation>%1 needs a name</translation>
    </message>
    <message>
        <source>%1 needs a store</source>
        <comment>needs_store</comment>
        <translation>%1 needs a store</translation>
    </message>
    <message>
        <source>--port needs a port number or a device path</source>
        <comment>port_needed</comment>
        <translation>--port needs a port number or a device path</translation>
    </message>
    <message>
        <source>--fill needs a value</source>
        <comment>fill_needed</comment>
        <translation>--fill needs a value</translation>
    </message>
    <message>
        <source>--lock-level needs a level</source>
        <comment>lock_level_needed</comment>
        <translation>--lock-level needs a level</translation>
    </message>
    <message>
        <source>%1 needs a count</source>
        <comment>count_needed</comment>
        <translation>%1 needs a count</translation>
    </message>
    <message>
        <source>--port %1: a port number is 1 to 255</source>
        <comment>port_range</comment>
        <translation>--port %1: a port number is 1 to 255</translation>
    </message>
    <message>
        <source>--fill %1: not a value from 0 to 255</source>
        <comment>fill_range</comment>
        <translation>--fill %1: not a value from 0 to 255</translation>
    </message>
    <message>
        <source>--lock-level %1: the level is %2 to 3</source>
        <comment>lock_level_range</comment>
        <translation>--lock-level %1: the level is %2 to 3</translation>
    </message>
    <message>
        <source>--load %1: the address is decimal, or hexadecimal after 0x or &amp;H</source>
        <comment>load_address</comment>
        <translation>--load %1: the address is decimal, or hexadecimal after 0x or &amp;H</translation>
    </message>
    <message>
        <source>--save %1: give @START:LENGTH, each decimal, or hexadecimal after 0x or &amp;H</source>
        <comment>save_range</comment>
        <translation>--save %1: give @START:LENGTH, each decimal, or hexadecimal after 0x or &amp;H</translation>
    </message>
    <message>
        <source>--language %1: the language is zh_CN or en</source>
        <comment>language_named</comment>
        <translation>--language %1: the language is zh_CN or en</translation>
    </message>
    <message>
        <source>--chips %1: a number of chips from 1</source>
        <comment>chips_range</comment>
        <translation>--chips %1: a number of chips from 1</translation>
    </message>
    <message>
        <source>--insert %1: enter, stdin, detect or none</source>
        <comment>insert_mode</comment>
        <translation>--insert %1: enter, stdin, detect or none</translation>
    </message>
    <message>
        <source>%1 %2: the count is a whole number from 0 to 255</source>
        <comment>count_range</comment>
        <translation>%1 %2: the count is a whole number from 0 to 255</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <comment>unknown_option</comment>
        <translation>unknown option %1</translation>
    </message>
    <message>
        <source>unknown command %1</source>
        <comment>unknown_command</comment>
        <translation>unknown command %1</translation>
    </message>
    <message>
        <source>commands are for --batch: %1</source>
        <comment>commands_need_batch</comment>
        <translation>commands are for --batch: %1</translation>
    </message>
    <message>
        <source>%1 works only with --batch</source>
        <comment>option_needs_batch</comment>
        <translation>%1 works only with --batch</translation>
    </message>
    <message>
        <source>%1 is given twice; it takes one value</source>
        <comment>given_twice</comment>
        <translation>%1 is given twice; it takes one value</translation>
    </message>
    <message>
        <source>--insert given twice</source>
        <comment>insert_twice</comment>
        <translation>--insert given twice</translation>
    </message>
    <message>
        <source>%1 is not an option of %2 (%3)</source>
        <comment>not_an_option_of</comment>
        <translation>%1 is not an option of %2 (%3)</translation>
    </message>
    <message>
        <source>the automatic sequence of corvane_prog_at29c256 is fixed</source>
        <comment>fixed_sequence</comment>
        <translation>the automatic sequence of corvane_prog_at29c256 is fixed</translation>
    </message>
    <message>
        <source>--list-ports takes no other option or command</source>
        <comment>list_ports_alone</comment>
        <translation>--list-ports takes no other option or command</translation>
    </message>
    <message>
        <source>--port and --simulate exclude each other</source>
        <comment>port_or_simulate</comment>
        <translation>--port and --simulate exclude each other</translation>
    </message>
    <message>
        <source>--gang names the ports: leave --port out</source>
        <comment>gang_names_ports</comment>
        <translation>--gang names the ports: leave --port out</translation>
    </message>
    <message>
        <source>%1 does not go with --gang: each port would write it</source>
        <comment>not_with_gang</comment>
        <translation>%1 does not go with --gang: each port would write it</translation>
    </message>
    <message>
        <source>--lock-level is the level of auto; lock writes all three levels</source>
        <comment>lock_level_or_lock</comment>
        <translation>--lock-level is the level of auto; lock writes all three levels</translation>
    </message>
    <message>
        <source>--json does not go with --export-results alone: an export has no events</source>
        <comment>json_export</comment>
        <translation>--json does not go with --export-results alone: an export has no events</translation>
    </message>
    <message>
        <source>%1 goes with --job</source>
        <comment>goes_with_job</comment>
        <translation>%1 goes with --job</translation>
    </message>
    <message>
        <source>--insert none needs --chips: back to back would never end</source>
        <comment>insert_none</comment>
        <translation>--insert none needs --chips: back to back would never end</translation>
    </message>
    <message>
        <source>--diff does not go with --job: each chip would write it</source>
        <comment>diff_with_job</comment>
        <translation>--diff does not go with --job: each chip would write it</translation>
    </message>
    <message>
        <source>--diff writes what compare finds: add compare</source>
        <comment>diff_needs_compare</comment>
        <translation>--diff writes what compare finds: add compare</translation>
    </message>
    <message>
        <source>unknown device %1 (names are exact, e.g. %2)</source>
        <comment>unknown_device_example</comment>
        <translation>unknown device %1 (names are exact, e.g. %2)</translation>
    </message>
    <message>
        <source>unknown device %1</source>
        <comment>unknown_device</comment>
        <translation>unknown device %1</translation>
    </message>
    <message>
        <source>the saved device (%1) is not one of this program&apos;s; give --device NAME</source>
        <comment>saved_device</comment>
        <translation>the saved device (%1) is not one of this program&apos;s; give --device NAME</translation>
    </message>
    <message>
        <source>none</source>
        <comment>saved_device_none</comment>
        <translation>none</translation>
    </message>
    <message>
        <source>no port saved yet; give --port N or --port PATH</source>
        <comment>no_saved_port</comment>
        <translation>no port saved yet; give --port N or --port PATH</translation>
    </message>
    <message>
        <source>--save %1: the name must end in one of %2</source>
        <comment>save_extension</comment>
        <translation>--save %1: the name must end in one of %2</translation>
    </message>
    <message>
        <source>--save %1: the name before the extension is empty</source>
        <comment>save_empty_name</comment>
        <translation>--save %1: the name before the extension is empty</translation>
    </message>
    <message>
        <source>--save %1: no such folder</source>
        <comment>save_no_folder</comment>
        <translation>--save %1: no such folder</translation>
    </message>
    <message>
        <source>--save %1: not a file</source>
        <comment>save_not_a_file</comment>
        <translation>--save %1: not a file</translation>
    </message>
    <message>
        <source>--save %1: the file is read-only</source>
        <comment>save_read_only</comment>
        <translation>--save %1: the file is read-only</translation>
    </message>
    <message>
        <source>%1 %2: not a regular file</source>
        <comment>not_a_regular_file</comment>
        <translation>%1 %2: not a regular file</translation>
    </message>
    <message>
        <source>%1 %2: cannot create a file in %3 (%4)</source>
        <comment>cannot_create_in</comment>
        <translation>%1 %2: cannot create a file in %3 (%4)</translation>
    </message>
    <message>
        <source>--gang needs a list of ports, e.g. 5-8 or 5,6,/dev/ttyACM0</source>
        <comment>gang_needs_list</comment>
        <translation>--gang needs a list of ports, e.g. 5-8 or 5,6,/dev/ttyACM0</translation>
    </message>
    <message>
        <source>--gang %1: an empty item between commas</source>
        <comment>gang_empty_item</comment>
        <translation>--gang %1: an empty item between commas</translation>
    </message>
    <message>
        <source>--gang %1: a port number is 1 to %2</source>
        <comment>gang_port_range</comment>
        <translation>--gang %1: a port number is 1 to %2</translation>
    </message>
    <message>
        <source>--gang %1: a range runs from the lower number up</source>
        <comment>gang_range_order</comment>
        <translation>--gang %1: a range runs from the lower number up</translation>
    </message>
    <message>
        <source>--gang %1: not a port number, a range such as 5-8, or a device path</source>
        <comment>gang_item</comment>
        <translation>--gang %1: not a port number, a range such as 5-8, or a device path</translation>
    </message>
    <message>
        <source>--gang %1: %2 is listed twice</source>
        <comment>gang_listed_twice</comment>
        <translation>--gang %1: %2 is listed twice</translation>
    </message>
    <message>
        <source>--gang: %1 and %2 are one device, %3</source>
        <comment>gang_same_device</comment>
        <translation>--gang: %1 and %2 are one device, %3</translation>
    </message>
    <message>
        <source>no station %1 (a station&apos;s name, or all)</source>
        <comment>no_station</comment>
        <translation>no station %1 (a station&apos;s name, or all)</translation>
    </message>
</context>
</TS>
