<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>app</name>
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
        <translation>The signature read does not match the device. Quit?<byte value="xd"/>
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
        <translation>Lock ended</translation>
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
        <translation>Verifying the programmed data......</translation>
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
        <translation>Running the programming functions......</translation>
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
        <translation>Auto started......</translation>
    </message>
    <message>
        <source>开始读取设备特征字......</source>
        <comment>auto_signature_start</comment>
        <translation>Reading the signature......</translation>
    </message>
    <message>
        <source>特征字与编程器件不符，是否退出？</source>
        <comment>auto_signature_question</comment>
        <translation>The signature does not match the device. Quit?</translation>
    </message>
    <message>
        <source>开始进行芯片擦除操作......</source>
        <comment>auto_erase_start</comment>
        <translation>Erasing the chip......</translation>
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
        <translation>Lock level 1</translation>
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
        <translation>Lock level 2</translation>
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
        <translation>Lock level 3</translation>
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
        <source>请注意</source>
        <comment>failure_title_attention</comment>
        <translation>Attention</translation>
    </message>
    <message>
        <source>请检查</source>
        <comment>failure_title_check</comment>
        <translation>Check</translation>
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
Open the Windows Control Panel and check the serial ports</translation>
    </message>
    <message>
        <source>无效的串口号，本机硬件不存在此串口<byte value="xd"/>
Com%1对应的设备 %2 不存在。<byte value="xd"/>
如需改用其它设备，请用 选项 菜单中的 端口映射... 为 Com%1 选择设备；也可在设置的 [Ports] 段写入 Com%1=设备路径，或设置环境变量 CORVANE_COM%1=设备路径。</source>
        <comment>failure_port_missing</comment>
        <translation>Invalid port number: this machine has no such serial port<byte value="xd"/>
The device %2 for Com%1 does not exist.<byte value="xd"/>
To use another device, choose one for Com%1 with Options &gt; Port mapping...; or write Com%1=device path in the [Ports] section of the settings, or set the environment variable CORVANE_COM%1=device path.</translation>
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
        <translation>Read signature failed, error number: %1</translation>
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
Address: %2</translation>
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
        <translation>Verify error, Addr is %1<byte value="xd"/>
Check whether the device is locked.</translation>
    </message>
    <message>
        <source>校验出错,空白区 %1-%2 非空<byte value="xd"/>
请检查器件是否已加密。</source>
        <comment>failure_skipped_run_not_blank</comment>
        <translation>Verify error, blank area %1-%2 is not blank<byte value="xd"/>
Check whether the device is locked.</translation>
    </message>
    <message>
        <source>跳过的空白区 %1-%2 非空，未编程<byte value="xd"/>
请先擦除芯片并查空。</source>
        <comment>failure_skipped_run_not_erased</comment>
        <translation>Skipped blank area %1-%2 is not blank; nothing programmed<byte value="xd"/>
Erase the chip and blank check it first.</translation>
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
        <translation>Read signature failed</translation>
    </message>
    <message>
        <source>设置状态字发生错误!</source>
        <comment>failure_status_refused</comment>
        <translation>Setting the status byte failed!</translation>
    </message>
    <message>
        <source>设置状态字操作发生错误!</source>
        <comment>failure_status_no_reply</comment>
        <translation>Setting the status byte failed!</translation>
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
</context>
<context>
    <name>link</name>
    <message>
        <source>正在停止，等待已发出命令的应答......</source>
        <comment>stopping</comment>
        <translation>Stopping; waiting for the replies to commands already sent......</translation>
    </message>
</context>
<context>
    <name>protocol</name>
    <message>
        <source>开始进行联机操作，请稍候......</source>
        <comment>online_start</comment>
        <translation>Connecting, please wait......</translation>
    </message>
</context>
</TS>
