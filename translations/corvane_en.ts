<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>gui</name>
    <message>
        <source>工具栏</source>
        <comment>tool_bar</comment>
        <translation>Tool bar</translation>
    </message>
    <message>
        <source>打开</source>
        <comment>tool_open</comment>
        <translation>Open</translation>
    </message>
    <message>
        <source>保存</source>
        <comment>tool_save</comment>
        <translation>Save</translation>
    </message>
    <message>
        <source>选器件</source>
        <comment>tool_select_device</comment>
        <translation>Device</translation>
    </message>
    <message>
        <source>特征字</source>
        <comment>tool_signature</comment>
        <translation>Signature</translation>
    </message>
    <message>
        <source>自动</source>
        <comment>tool_auto</comment>
        <translation>Auto</translation>
    </message>
    <message>
        <source>擦除</source>
        <comment>tool_erase</comment>
        <translation>Erase</translation>
    </message>
    <message>
        <source>编程</source>
        <comment>tool_program</comment>
        <translation>Program</translation>
    </message>
    <message>
        <source>校验</source>
        <comment>tool_verify</comment>
        <translation>Verify</translation>
    </message>
    <message>
        <source>加密</source>
        <comment>tool_lock</comment>
        <translation>Lock</translation>
    </message>
    <message>
        <source>读出</source>
        <comment>tool_read</comment>
        <translation>Read</translation>
    </message>
    <message>
        <source>退出</source>
        <comment>tool_exit</comment>
        <translation>Exit</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <comment>menu_file</comment>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>装入文件</source>
        <comment>menu_load_file</comment>
        <translation>Open file</translation>
    </message>
    <message>
        <source>保存文件</source>
        <comment>menu_save_file</comment>
        <translation>Save file</translation>
    </message>
    <message>
        <source>退出(&amp;Q)</source>
        <comment>menu_exit</comment>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <comment>menu_edit</comment>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>编辑</source>
        <comment>menu_edit_buffer</comment>
        <translation>Edit</translation>
    </message>
    <message>
        <source>填充缓冲区</source>
        <comment>menu_fill_buffer</comment>
        <translation>Fill buffer</translation>
    </message>
    <message>
        <source>查找</source>
        <comment>menu_find</comment>
        <translation>Find</translation>
    </message>
    <message>
        <source>操作器件(&amp;D)</source>
        <comment>menu_device</comment>
        <translation>&amp;Device</translation>
    </message>
    <message>
        <source>选择器件</source>
        <comment>menu_select_device</comment>
        <translation>Select device</translation>
    </message>
    <message>
        <source>读特征字</source>
        <comment>menu_read_signature</comment>
        <translation>Read signature</translation>
    </message>
    <message>
        <source>自动操作</source>
        <comment>menu_auto</comment>
        <translation>Auto</translation>
    </message>
    <message>
        <source>运行操作</source>
        <comment>menu_run</comment>
        <translation>Run</translation>
    </message>
    <message>
        <source>编程</source>
        <comment>menu_program</comment>
        <translation>Program</translation>
    </message>
    <message>
        <source>读入</source>
        <comment>menu_read</comment>
        <translation>Read</translation>
    </message>
    <message>
        <source>校验</source>
        <comment>menu_verify</comment>
        <translation>Verify</translation>
    </message>
    <message>
        <source>比较</source>
        <comment>menu_compare</comment>
        <translation>Compare</translation>
    </message>
    <message>
        <source>加密</source>
        <comment>menu_lock</comment>
        <translation>Lock</translation>
    </message>
    <message>
        <source>擦除</source>
        <comment>menu_erase</comment>
        <translation>Erase</translation>
    </message>
    <message>
        <source>查空</source>
        <comment>menu_blank_check</comment>
        <translation>Blank check</translation>
    </message>
    <message>
        <source>选项(&amp;S)</source>
        <comment>menu_options</comment>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>设置</source>
        <comment>menu_setup</comment>
        <translation>Settings</translation>
    </message>
    <message>
        <source>设置通讯端口</source>
        <comment>menu_serial_port</comment>
        <translation>Serial port</translation>
    </message>
    <message>
        <source>端口映射...</source>
        <comment>menu_port_mapping</comment>
        <translation>Port mapping...</translation>
    </message>
    <message>
        <source>设置自动选项</source>
        <comment>menu_auto_options</comment>
        <translation>Auto options</translation>
    </message>
    <message>
        <source>设置音乐</source>
        <comment>menu_music</comment>
        <translation>Music</translation>
    </message>
    <message>
        <source>设置背景</source>
        <comment>menu_background</comment>
        <translation>Background</translation>
    </message>
    <message>
        <source>设置加密等级</source>
        <comment>menu_lock_level</comment>
        <translation>Lock level</translation>
    </message>
    <message>
        <source>批量模式</source>
        <comment>menu_batch_mode</comment>
        <translation>Batch mode</translation>
    </message>
    <message>
        <source>联机测试</source>
        <comment>menu_connection_test</comment>
        <translation>Connection test</translation>
    </message>
    <message>
        <source>复位机器</source>
        <comment>menu_reset_programmer</comment>
        <translation>Reset programmer</translation>
    </message>
    <message>
        <source>跳过空白数据块</source>
        <comment>menu_sparse_transfer</comment>
        <translation>Skip blank blocks</translation>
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
        <source>帮助</source>
        <comment>menu_help_topics</comment>
        <translation>Help</translation>
    </message>
    <message>
        <source>联系我们</source>
        <comment>menu_contact_us</comment>
        <translation>Contact us</translation>
    </message>
    <message>
        <source>关于编程器</source>
        <comment>menu_about</comment>
        <translation>About the programmer</translation>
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
        <source>多次校验</source>
        <comment>repeated_verify</comment>
        <translation>Repeated verify</translation>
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
        <source>打开作业…</source>
        <comment>open_job_item</comment>
        <translation>Open job…</translation>
    </message>
    <message>
        <source>保存作业…</source>
        <comment>save_job_item</comment>
        <translation>Save job…</translation>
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
        <source>本程序没有作业的器件 %1</source>
        <comment>job_device_missing</comment>
        <translation>This program does not have the job&apos;s device %1</translation>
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
</TS>
