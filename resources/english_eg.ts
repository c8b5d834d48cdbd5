<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>BusTakeover</name>
    <message>
        <source>串口被占用</source>
        <translation>The serial port is occupied.</translation>
    </message>
    <message>
        <source>正在批量写入…</source>
        <translation>Writing all parameters…</translation>
    </message>
    <message>
        <source>正在升级…</source>
        <translation>Upgrading firmware…</translation>
    </message>
</context>
<context>
    <name>ChartSettings</name>
    <message>
        <source>设置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>时间(S)</source>
        <translation>Time(S)</translation>
    </message>
    <message>
        <source> - </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
</context>
<context>
    <name>CsvTableExport</name>
    <message>
        <source>提示</source>
        <translation>Tips</translation>
    </message>
    <message>
        <source>导出文件失败</source>
        <translation>Failed to export the file</translation>
    </message>
</context>
<context>
    <name>CustomChart</name>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>动态曲线数据-%1</source>
        <translation>Dynamic curve data-%1</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Tips</translation>
    </message>
    <message>
        <source>无法创建文件夹：</source>
        <translation>Cannot create the folder: </translation>
    </message>
    <message>
        <source>导出文件失败</source>
        <translation>Failed to export the file</translation>
    </message>
</context>
<context>
    <name>DeviceProfile</name>
    <message>
        <source>设备配置文件 %1 未使用：%2。其中的数值都不使用；在您同意改用默认值之前，不会发送依赖这些数值的任何内容。</source>
        <translation>The device profile %1 was not used: %2. None of its values is used; nothing that depends on them is sent until you agree to send their defaults instead.</translation>
    </message>
    <message>
        <source>设备配置文件 %1 中以下数值不可用：
%2
在您同意改用默认值之前，不会发送依赖这些数值的任何内容。</source>
        <translation>These values of the device profile %1 cannot be used:
%2
Nothing that depends on them is sent until you agree to send their defaults instead.</translation>
    </message>
    <message>
        <source>%1：“%2”不是 %3 个十六进制字节</source>
        <translation>%1: "%2" is not %3 hex bytes</translation>
    </message>
    <message>
        <source>未发送：设备配置文件 %1 中的 %2 不可用</source>
        <translation>Not sent: %2 of the device profile %1 cannot be used</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>Dialog_ExportArg</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Dialog_LogIn</name>
    <message>
        <source>用户登录</source>
        <translation>User login</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>登录中...</source>
        <translation>Logging in</translation>
    </message>
    <message>
        <source>成功!</source>
        <translation>Success!</translation>
    </message>
    <message>
        <source>登录失败!</source>
        <translation>Login failed!</translation>
    </message>
</context>
<context>
    <name>DownloadTool</name>
    <message>
        <source>检测更新</source>
        <translation>Detection update</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>error</translation>
    </message>
    <message>
        <source>下载失败</source>
        <translation>Download failure</translation>
    </message>
    <message>
        <source>更新成功</source>
        <translation>Update successfully</translation>
    </message>
    <message>
        <source>立即重启</source>
        <translation>Restart immediately</translation>
    </message>
    <message>
        <source>继续↪</source>
        <translation>Continue ↪</translation>
    </message>
    <message>
        <source>已下载%1，但无法校验，不会启动</source>
        <translation>%1 was downloaded but could not be verified; it will not be started</translation>
    </message>
    <message>
        <source>Downloading %1...</source>
        <translation>Downloading %1...</translation>
    </message>
    <message>
        <source>Downloaded %1 bytes to %2 in %3</source>
        <translation>Downloaded %1 bytes to %2 in %3</translation>
    </message>
    <message>
        <source>文件超过%1MB，不是本程序的文件</source>
        <translation>The file is larger than %1MB: it is not a file of this program</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>下载过慢：%1秒内平均不到%2KB/s</source>
        <translation>Download too slow: less than %2KB/s on average over %1 s</translation>
    </message>
    <message>
        <source>下载不完整：收到%1字节，应为%2字节</source>
        <translation>Download incomplete: %1 bytes received of %2</translation>
    </message>
    <message>
        <source>无法写入文件：%1</source>
        <translation>The file cannot be written: %1</translation>
    </message>
</context>
<context>
    <name>Excel_Function</name>
    <message>
        <source>参数列表</source>
        <translation>Paramter Setting</translation>
    </message>
    <message>
        <source>参数名称</source>
        <translation>Paramter Name</translation>
    </message>
    <message>
        <source>参数值</source>
        <translation>Parameter Value</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>Units</translation>
    </message>
    <message>
        <source>标志</source>
        <translation>Sign</translation>
    </message>
</context>
<context>
    <name>FieldBinding</name>
    <message>
        <source>“%1”的文字“%2”太长：%3 个字符共 %4 字节（UTF-8），最多 %5 字节</source>
        <translation>%1: "%2" is too long: %3 characters take %4 bytes (UTF-8), at most %5</translation>
    </message>
    <message>
        <source>其中 %1 个 � 是读到的无法识别的字节，改动后的文字中每个 � 作为字符 U+FFFD 写入，占 3 字节</source>
        <translation>%1 of them are � shown for unreadable bytes that were read; in an edited text each � is written as the character U+FFFD and takes 3 bytes</translation>
    </message>
    <message>
        <source>“%1”中的 %2 个 � 将作为字符 U+FFFD 写入（每个 3 字节），
读到的无法识别的原字节不会写回；这段文字写入后占 %3 字节（最多 %4 字节）</source>
        <translation>The %2 � in %1 will be written as the character U+FFFD (3 bytes each);
the unreadable bytes that were read will not be written back. The text will take %3 bytes (at most %4)</translation>
    </message>
    <message>
        <source>输入的值；%1 中的值为 %2（%3）</source>
        <translation>Typed value; %1 holds %2 (%3)</translation>
    </message>
    <message>
        <source>导入自 %1 的值；%2 中的值为 %3（%4）</source>
        <translation>Value imported from %1; %2 holds %3 (%4)</translation>
    </message>
    <message>
        <source>勾选</source>
        <translation>ticked</translation>
    </message>
    <message>
        <source>不勾选</source>
        <translation>not ticked</translation>
    </message>
</context>
<context>
    <name>FieldScale</name>
    <message>
        <source>“%1”的值“%2”无效：不是数字或超出范围（%3 至 %4）</source>
        <translation>%1: "%2" is not a valid value (not a number, or outside %3 to %4)</translation>
    </message>
</context>
<context>
    <name>FileError</name>
    <message>
        <source>磁盘空间不足</source>
        <translation>No space left on the disk</translation>
    </message>
    <message>
        <source>超出磁盘配额</source>
        <translation>The disk quota is used up</translation>
    </message>
    <message>
        <source>文件过大</source>
        <translation>The file is too large</translation>
    </message>
    <message>
        <source>没有权限</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>磁盘只读</source>
        <translation>The disk is read-only</translation>
    </message>
    <message>
        <source>文件或文件夹不存在</source>
        <translation>No such file or folder</translation>
    </message>
    <message>
        <source>路径中有一项不是文件夹</source>
        <translation>A part of the path is not a folder</translation>
    </message>
    <message>
        <source>是文件夹</source>
        <translation>It is a folder</translation>
    </message>
    <message>
        <source>文件名过长</source>
        <translation>The file name is too long</translation>
    </message>
    <message>
        <source>链接层数过多</source>
        <translation>Too many levels of links</translation>
    </message>
    <message>
        <source>文件已存在</source>
        <translation>The file exists already</translation>
    </message>
    <message>
        <source>文件正被使用</source>
        <translation>The file is in use</translation>
    </message>
    <message>
        <source>打开的文件过多</source>
        <translation>Too many open files</translation>
    </message>
    <message>
        <source>磁盘读写错误</source>
        <translation>Input/output error on the disk</translation>
    </message>
    <message>
        <source>设备不存在</source>
        <translation>No such device</translation>
    </message>
    <message>
        <source>系统错误（代码 %1）</source>
        <translation>System error (code %1)</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>Not a regular file</translation>
    </message>
    <message>
        <source>文件只读</source>
        <translation>The file is read-only</translation>
    </message>
    <message>
        <source>是符号链接</source>
        <translation>It is a symbolic link</translation>
    </message>
    <message>
        <source>符号链接所在的文件夹不只您可写入</source>
        <translation>Link in a folder not yours alone</translation>
    </message>
    <message>
        <source>此文件夹不只您可更改</source>
        <translation>This folder is not yours alone</translation>
    </message>
</context>
<context>
    <name>FirmwareFile</name>
    <message>
        <source>文件不存在</source>
        <translation>File does not exist</translation>
    </message>
    <message>
        <source>打开文件失败：%1</source>
        <translation>Failed to open the file: %1</translation>
    </message>
    <message>
        <source>文件内容错误</source>
        <translation>File content error</translation>
    </message>
    <message>
        <source>空文件</source>
        <translation>Empty file</translation>
    </message>
    <message>
        <source>文件超过%1MB</source>
        <translation>File larger than %1MB</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>Not a regular file</translation>
    </message>
</context>
<context>
    <name>FirmwareUpgrade</name>
    <message>
        <source>升级成功</source>
        <translation>Upgrade successfully</translation>
    </message>
    <message>
        <source>升级失败(errorCode:%1)</source>
        <translation>Upgrade failed (errorCode:%1)</translation>
    </message>
    <message>
        <source>升级失败：串口%1已断开，请检查适配器</source>
        <translation>Upgrade failed: serial port %1 was lost; check the adapter</translation>
    </message>
    <message>
        <source>升级失败</source>
        <translation>Upgrade failure</translation>
    </message>
    <message>
        <source>升级已中断</source>
        <translation>Upgrade interrupted</translation>
    </message>
    <message>
        <source>Boot返回的块大小无效(%1)</source>
        <translation>The boot loader reported an invalid block size (%1)</translation>
    </message>
    <message>
        <source>固件过大：块大小 %1 字节时需要 %2 块，最多 %3 块</source>
        <translation>Firmware too large: with blocks of %1 bytes it needs %2 blocks, at most %3</translation>
    </message>
</context>
<context>
    <name>GroupWrite</name>
    <message>
        <source>%1：</source>
        <translation>%1:</translation>
    </message>
    <message>
        <source>确定写入吗？</source>
        <translation>Write them to the unit?</translation>
    </message>
    <message>
        <source>参数读自 %1，将写入 %2</source>
        <translation>The parameters were read from %1 and will be written to %2</translation>
    </message>
    <message>
        <source>参数已写入 %1，将写入 %2</source>
        <translation>The parameters were written to %1 and will be written to %2</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 个值没有人提供（未从任何BMS读取，不在导入的文件中，也未输入）</source>
        <translation>%1 values were supplied by nobody (not read from any BMS, not in an imported file, not typed)</translation>
    </message>
    <message>
        <source>参数取自 %1 恢复出厂设置或默认参数之前，将写入 %2</source>
        <translation>The parameters were taken from %1 before its reset to factory settings
or default parameters and will be written to %2</translation>
    </message>
</context>
<context>
    <name>IntelHex</name>
    <message>
        <source>第%1行不是HEX记录</source>
        <translation>Line %1 is not a HEX record</translation>
    </message>
    <message>
        <source>第%1行校验和错误</source>
        <translation>Line %1: checksum error</translation>
    </message>
    <message>
        <source>第%1行记录类型错误</source>
        <translation>Line %1: wrong record type</translation>
    </message>
    <message>
        <source>文件没有结束记录，可能不完整</source>
        <translation>The file has no end record; it may be incomplete</translation>
    </message>
    <message>
        <source>文件没有数据记录</source>
        <translation>The file holds no data record</translation>
    </message>
    <message>
        <source>第%1行的地址0x%2已有第%3行的数据</source>
        <translation>Line %1: address 0x%2 already holds data of line %3</translation>
    </message>
    <message>
        <source>固件超过%1KB</source>
        <translation>Firmware larger than %1KB</translation>
    </message>
    <message>
        <source>第%1行的数据越过4GB地址上限</source>
        <translation>Line %1: data runs past the 4 GB address limit</translation>
    </message>
    <message>
        <source>第%1行混用段地址与线性地址记录</source>
        <translation>Line %1 mixes segment and linear address records</translation>
    </message>
</context>
<context>
    <name>LoginGate</name>
    <message>
        <source>需要登录：请在菜单“账户”中选择“用户登录”</source>
        <translation>Log in first: choose “User login” in the “Account” menu</translation>
    </message>
</context>
<context>
    <name>OriginNotice</name>
    <message>
        <source>参数读自 %1 %2</source>
        <translation>Read from %1 at %2</translation>
    </message>
    <message>
        <source>参数已写入 %1 %2</source>
        <translation>Written to %1 at %2</translation>
    </message>
    <message>
        <source>参数导入自 %1</source>
        <translation>Imported from %1</translation>
    </message>
    <message>
        <source>含输入的值</source>
        <translation>Typed values</translation>
    </message>
    <message>
        <source>未读取</source>
        <translation>Not read</translation>
    </message>
    <message>
        <source>%1 个值未读取</source>
        <translation>%1 values not read</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>（当前选择 %1）</source>
        <translation> (%1 selected)</translation>
    </message>
    <message>
        <source>（恢复出厂设置或默认参数之前）</source>
        <translation> (before its reset to factory settings or default parameters)</translation>
    </message>
</context>
<context>
    <name>ParameterImport</name>
    <message>
        <source>“%1”的文字不是有效的 UTF-8</source>
        <translation>The text of “%1” is not valid UTF-8</translation>
    </message>
    <message>
        <source>“%1”的值是一个公式，文件中没有它算出的值</source>
        <translation>The value of “%1” is a formula whose result the file does not hold</translation>
    </message>
    <message>
        <source>“%1”的值“%2”是日期或时间，不是参数值</source>
        <translation>The value “%2” of “%1” is a date or time, not a parameter value</translation>
    </message>
    <message>
        <source>“%1”的值“%2”不是文字</source>
        <translation>The value “%2” of “%1” is not a text</translation>
    </message>
    <message>
        <source>“%1”的值“%2”是文字，不是数字：参数文件中的数字不带引号</source>
        <translation>The value “%2” of “%1” is text, not a number: numbers in a parameter file have no quotes</translation>
    </message>
    <message>
        <source>第 %1 行“%2”</source>
        <translation>Row %1: “%2”</translation>
    </message>
</context>
<context>
    <name>ProfileConsent</name>
    <message>
        <source>设备配置文件 %1 中的以下数值不可用，将改用默认值发送：
%2
这些值必须与 BMS 固件一致。确定发送吗？</source>
        <translation>These values of the device profile %1 cannot be used; their defaults would be sent instead:
%2
They must match the firmware of the BMS. Send them?</translation>
    </message>
</context>
<context>
    <name>ProtocolBox</name>
    <message>
        <source>读取协议配置</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>设置485协议</source>
        <translation>Set 485 protocol</translation>
    </message>
    <message>
        <source>设置CAN协议</source>
        <translation>Setting the CAN Protocol</translation>
    </message>
    <message>
        <source>请先选择协议</source>
        <translation>Please choose a protocol first</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Tips</translation>
    </message>
    <message>
        <source>请输入登录密码</source>
        <translation>Please enter your login password</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>error</translation>
    </message>
    <message>
        <source>密码错误</source>
        <translation>Password error</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>提示</source>
        <translation>Tips</translation>
    </message>
    <message>
        <source>未检测到串口,请接入通讯设备或
安装串口驱动</source>
        <translation>No serial port is detected. Connect the communication device or Installing the serial port Driver</translation>
    </message>
    <message>
        <source>安装驱动</source>
        <translation>Install the driver</translation>
    </message>
    <message>
        <source>继续↪</source>
        <translation>Continue ↪</translation>
    </message>
    <message>
        <source>未找到驱动安装程序：%1</source>
        <translation>Driver installer not found: %1</translation>
    </message>
    <message>
        <source>驱动安装程序无法启动：%1</source>
        <translation>The driver installer could not be started: %1</translation>
    </message>
</context>
<context>
    <name>RecordingStatus</name>
    <message>
        <source>实时数据无法写入（%1，可写入后自动继续记录）：%2</source>
        <translation>Real-time data cannot be written (%1; recording resumes once it can): %2</translation>
    </message>
    <message>
        <source>并机数据无法写入（%1，可写入后自动继续记录）：%2</source>
        <translation>Parallel data cannot be written (%1; recording resumes once it can): %2</translation>
    </message>
    <message>
        <source>实时数据未记录（%1）：%2</source>
        <translation>Real-time data is not recorded (%1): %2</translation>
    </message>
    <message>
        <source>并机数据未记录（%1）：%2</source>
        <translation>Parallel data is not recorded (%1): %2</translation>
    </message>
    <message>
        <source>实时数据未记录（%1；请改选文件夹本身，或只有您可写入的文件夹中的链接）：%2</source>
        <translation>Real-time data is not recorded (%1; use the folder or a link in a folder only you can write): %2</translation>
    </message>
    <message>
        <source>并机数据未记录（%1；请改选文件夹本身，或只有您可写入的文件夹中的链接）：%2</source>
        <translation>Parallel data is not recorded (%1; use the folder or a link in a folder only you can write): %2</translation>
    </message>
    <message>
        <source>%1（%2 的符号链接）</source>
        <translation>%1 (link of %2)</translation>
    </message>
    <message>
        <source>实时数据曾未能记录（%1；丢失 %2 行）：%3</source>
        <translation>Real-time data was not recorded for a time (%1; lines lost: %2): %3</translation>
    </message>
    <message>
        <source>并机数据曾未能记录（%1；丢失 %2 行）：%3</source>
        <translation>Parallel data was not recorded for a time (%1; lines lost: %2): %3</translation>
    </message>
    <message>
        <source>旧的实时数据文件未能删除（%1）：%2</source>
        <translation>Old real-time data files were not deleted (%1): %2</translation>
    </message>
    <message>
        <source>旧的并机数据文件未能删除（%1）：%2</source>
        <translation>Old parallel data files were not deleted (%1): %2</translation>
    </message>
    <message>
        <source>旧的实时数据文件不删除（文件夹不支持文件锁，文件数不受限制）：%1</source>
        <translation>Old real-time data files are not deleted (the folder has no file locks, so the file count is not kept): %1</translation>
    </message>
    <message>
        <source>旧的并机数据文件不删除（文件夹不支持文件锁，文件数不受限制）：%1</source>
        <translation>Old parallel data files are not deleted (the folder has no file locks, so the file count is not kept): %1</translation>
    </message>
    <message>
        <source>旧的实时数据文件不删除（%1；请改选自身及上级都只有您可更改的文件夹）：%2</source>
        <translation>Old real-time data files are kept (%1; use a folder only you can change, parents too): %2</translation>
    </message>
    <message>
        <source>旧的并机数据文件不删除（%1；请改选自身及上级都只有您可更改的文件夹）：%2</source>
        <translation>Old parallel data files are kept (%1; use a folder only you can change, parents too): %2</translation>
    </message>
    <message>
        <source>另一个运行中的本工具正在此文件夹中记录</source>
        <translation>another running copy of this tool records in this folder</translation>
    </message>
    <message>
        <source>无法锁定此文件夹：%1</source>
        <translation>this folder cannot be locked: %1</translation>
    </message>
    <message>
        <source>设置无法保存（%1，下次启动仍用原设置）：%2</source>
        <translation>Settings not saved (%1; the next start uses the earlier settings): %2</translation>
    </message>
</context>
<context>
    <name>Task_Bms</name>
    <message>
        <source>读取保护参数成功</source>
        <translation>Successfully read protection parameters</translation>
    </message>
    <message>
        <source>读取PACK参数成功</source>
        <translation>Read the PACK parameter successfully</translation>
    </message>
    <message>
        <source>读取校准信息成功</source>
        <translation>Successfully read calibration information</translation>
    </message>
    <message>
        <source>读取模块信息成功</source>
        <translation>Successfully read module information</translation>
    </message>
    <message>
        <source>读取时间信息成功</source>
        <translation>Successfully read time information</translation>
    </message>
    <message>
        <source>读取版本信息成功</source>
        <translation>Successfully read version information</translation>
    </message>
    <message>
        <source>读取调试信息成功</source>
        <translation>Successfully read debugging information</translation>
    </message>
    <message>
        <source>读取DV信息成功</source>
        <translation>Successfully read DV information</translation>
    </message>
    <message>
        <source>读取DP信息成功</source>
        <translation>Successfully read DP information</translation>
    </message>
    <message>
        <source>设置成功</source>
        <translation>Successful setting</translation>
    </message>
    <message>
        <source>校准成功</source>
        <translation>Calibration success</translation>
    </message>
    <message>
        <source>操作成功</source>
        <translation>Successful operation</translation>
    </message>
    <message>
        <source>串口被占用</source>
        <translation>The serial port is occupied.</translation>
    </message>
    <message>
        <source>设置失败</source>
        <translation>Setting failed</translation>
    </message>
    <message>
        <source>没有选中的参数，未写入</source>
        <translation>No parameter selected; nothing written</translation>
    </message>
    <message>
        <source>部分参数未写入</source>
        <translation>Some parameters were not written</translation>
    </message>
    <message>
        <source>已写入：%1</source>
        <translation>Written: %1</translation>
    </message>
    <message>
        <source>未写入：%1</source>
        <translation>Not written: %1</translation>
    </message>
    <message>
        <source>未确认：%1</source>
        <translation>Not confirmed: %1</translation>
    </message>
    <message>
        <source>%1（部分）</source>
        <translation>%1 (in part)</translation>
    </message>
    <message>
        <source>无</source>
        <translation>none</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1未确认：%2。
%3</source>
        <translation>%1 not confirmed: %2.
%3</translation>
    </message>
    <message>
        <source>%1 没有应答</source>
        <translation>%1 did not answer</translation>
    </message>
    <message>
        <source>%1 的应答无法确认</source>
        <translation>the answer of %1 could not be told from another frame</translation>
    </message>
    <message>
        <source>总线上还有另一台主机在通信（并机系统的主机或另一个工具），无法确认应答。请断开或停下另一台主机后重新操作</source>
        <translation>Another master is talking on the bus (a parallel system's master or another tool), so answers cannot be confirmed. Disconnect or stop the other master, then try again</translation>
    </message>
    <message>
        <source>读取%1没有完成：%2</source>
        <translation>Reading %1 did not finish: %2</translation>
    </message>
    <message>
        <source>%1没有发送到 %2：%3</source>
        <translation>%1 not sent to %2: %3</translation>
    </message>
    <message>
        <source>被其他操作打断，请重新操作</source>
        <translation>another operation took the line; please try again</translation>
    </message>
    <message>
        <source>串口没有打开</source>
        <translation>the serial port is not open</translation>
    </message>
    <message>
        <source>它没有应答</source>
        <translation>it did not answer</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>它可能已经收到这次设置，也可能没有。请读取参数，看它现在的值。</source>
        <translation>It may or may not have taken the setting. Read the parameters to see the value it holds now.</translation>
    </message>
    <message>
        <source>切换校准模式</source>
        <translation>Switching calibration mode</translation>
    </message>
    <message>
        <source>它可能已经切换，也可能没有。请重新进入或退出校准模式。</source>
        <translation>It may or may not have switched. Enter or leave calibration mode again.</translation>
    </message>
    <message>
        <source>校准</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>它可能已经执行了这次校准，也可能没有。请看它现在的读数，需要时再校准。</source>
        <translation>It may or may not have carried the calibration out. Check the readings it shows now, and calibrate again if needed.</translation>
    </message>
    <message>
        <source>恢复默认参数</source>
        <translation>Param default</translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation>Factory default</translation>
    </message>
    <message>
        <source>BMS 可能已经执行了这条命令，之前从它读取或写入的参数可能已不是它现在的参数，请重新读取。</source>
        <translation>The BMS may have carried the command out all the same: the parameters read from it or written to it before may no longer be its own. Read them again.</translation>
    </message>
    <message>
        <source>清除历史记录</source>
        <translation>Clearing the history</translation>
    </message>
    <message>
        <source>BMS 可能已经清除了历史记录，也可能没有。请读取历史记录查看。</source>
        <translation>The BMS may or may not have cleared its history. Read the history to see.</translation>
    </message>
    <message>
        <source>重启</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>BMS 可能已经重启，也可能没有。请在 BMS 上查看。</source>
        <translation>The BMS may or may not have restarted. Check on the BMS.</translation>
    </message>
    <message>
        <source>读取%1被其他操作打断，这次读取的值没有显示，请重新读取</source>
        <translation>Reading %1 was interrupted by another operation, and nothing it read is shown. Please read again.</translation>
    </message>
    <message>
        <source>保护参数</source>
        <translation>the protection parameters</translation>
    </message>
    <message>
        <source>PACK参数</source>
        <translation>the PACK parameters</translation>
    </message>
    <message>
        <source>校准信息</source>
        <translation>the calibration information</translation>
    </message>
    <message>
        <source>模块信息</source>
        <translation>the module information</translation>
    </message>
    <message>
        <source>时间信息</source>
        <translation>the time information</translation>
    </message>
    <message>
        <source>版本信息</source>
        <translation>the version information</translation>
    </message>
    <message>
        <source>调试信息</source>
        <translation>the debugging information</translation>
    </message>
    <message>
        <source>DV信息</source>
        <translation>the DV information</translation>
    </message>
    <message>
        <source>DP信息</source>
        <translation>the DP information</translation>
    </message>
    <message>
        <source>历史记录</source>
        <translation>the history</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>the data</translation>
    </message>
    <message>
        <source>它可能已经收到这次设置，也可能没有。请点击“调试信息”中的“读取”，看它现在的值。</source>
        <translation>It may or may not have taken the setting. Click “Reading” under “Debugging information” to see the value it holds now.</translation>
    </message>
    <message>
        <source>它可能已经收到这次设置，也可能没有。请点击“DV”中的“读取”，看它现在的值。</source>
        <translation>It may or may not have taken the setting. Click “Reading” under “DV” to see the value it holds now.</translation>
    </message>
    <message>
        <source>它可能已经收到这次设置，也可能没有。请点击“DP”中的“读取”，看它现在的值。</source>
        <translation>It may or may not have taken the setting. Click “Reading” under “DP” to see the value it holds now.</translation>
    </message>
</context>
<context>
    <name>UnusedConfig</name>
    <message>
        <source>设置文件 %1 未使用：%2。本次使用默认设置，原文件已另存为 %3。</source>
        <translation>The settings file %1 was not used: %2. The default settings apply; the file was kept as %3.</translation>
    </message>
    <message>
        <source>设置文件 %1 未使用：%2。本次使用默认设置；原文件无法另存为 %3（%4），在此之前设置更改不会保存。</source>
        <translation>The settings file %1 was not used: %2. The default settings apply; the file could not be kept as %3 (%4), and changed settings are not saved until it can be.</translation>
    </message>
    <message>
        <source>设置文件 %1 未使用：%2。本次使用默认设置；%3 至 %4 已全部被占用，原文件无法另存，在此之前设置更改不会保存。</source>
        <translation>The settings file %1 was not used: %2. The default settings apply; the names %3 to %4 are all taken, so the file could not be kept, and changed settings are not saved until one of them is free.</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>大于 %1 KB</source>
        <translation>it is larger than %1 KB</translation>
    </message>
    <message>
        <source>无法读取（%1）</source>
        <translation>it cannot be read (%1)</translation>
    </message>
    <message>
        <source>JSON 格式错误（第 %1 行附近）</source>
        <translation>it has a JSON error near line %1</translation>
    </message>
    <message>
        <source>内容不是 JSON 对象</source>
        <translation>it does not hold a JSON object</translation>
    </message>
    <message>
        <source>未使用的设置文件无法另存：另存的文件名已全部被占用</source>
        <translation>the unused settings file cannot be kept: all names taken</translation>
    </message>
    <message>
        <source>未使用的设置文件无法另存：%1</source>
        <translation>the unused settings file cannot be kept: %1</translation>
    </message>
</context>
<context>
    <name>UnusedIcon</name>
    <message>
        <source>图标文件 %1 未使用：%2。</source>
        <translation>The icon file %1 was not used: %2.</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>无法读取（%1）</source>
        <translation>it cannot be read (%1)</translation>
    </message>
    <message>
        <source>大于 %1 MB</source>
        <translation>it is larger than %1 MB</translation>
    </message>
    <message>
        <source>大于 %1×%1 像素</source>
        <translation>it is larger than %1×%1 pixels</translation>
    </message>
    <message>
        <source>不是可显示的图片</source>
        <translation>it is not an image that can be shown</translation>
    </message>
</context>
<context>
    <name>UnusedTitle</name>
    <message>
        <source>标题文件 %1 未使用：%2。窗口使用默认标题。</source>
        <translation>The title file %1 was not used: %2. The window shows the built-in title.</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>大于 %1 KB</source>
        <translation>it is larger than %1 KB</translation>
    </message>
    <message>
        <source>无法读取（%1）</source>
        <translation>it cannot be read (%1)</translation>
    </message>
</context>
<context>
    <name>UpdateTransfer</name>
    <message>
        <source>服务器拒绝连接</source>
        <translation>The server refused the connection</translation>
    </message>
    <message>
        <source>找不到服务器</source>
        <translation>The server cannot be found</translation>
    </message>
    <message>
        <source>服务器中断了连接</source>
        <translation>The server broke off the connection</translation>
    </message>
    <message>
        <source>服务器 %1 秒内无应答</source>
        <translation>The server did not answer within %1 s</translation>
    </message>
    <message>
        <source>无法与服务器建立安全连接</source>
        <translation>No secure connection to the server could be made</translation>
    </message>
    <message>
        <source>网络不通，无法连接服务器</source>
        <translation>The network is down: the server cannot be reached</translation>
    </message>
    <message>
        <source>服务器重定向过多</source>
        <translation>The server redirected too many times</translation>
    </message>
    <message>
        <source>服务器要求从https转到http，已拒绝</source>
        <translation>The server redirected from https to http: refused</translation>
    </message>
    <message>
        <source>无法通过代理服务器连接</source>
        <translation>The proxy server gives no connection</translation>
    </message>
    <message>
        <source>服务器应答错误（HTTP %1）</source>
        <translation>The server answered with an error (HTTP %1)</translation>
    </message>
    <message>
        <source>网络错误（代码 %1）</source>
        <translation>Network error (code %1)</translation>
    </message>
    <message>
        <source>服务器发来压缩的应答，已拒绝</source>
        <translation>The server sent a compressed answer: refused</translation>
    </message>
</context>
<context>
    <name>Window_Adj</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>进入校准模式</source>
        <translation>Enter calibration mode</translation>
    </message>
    <message>
        <source>退出校准模式</source>
        <translation>Exit calibration mode</translation>
    </message>
    <message>
        <source>电压&amp;温度校准</source>
        <translation>Voltage &amp; temperature calibration</translation>
    </message>
    <message>
        <source>电流校准</source>
        <translation>Calibration of current</translation>
    </message>
    <message>
        <source>系统时间</source>
        <translation>BMS time</translation>
    </message>
    <message>
        <source>校准电压</source>
        <translation>Calibration
voltage</translation>
    </message>
    <message>
        <source>校准温度</source>
        <translation>Calibration
temperature</translation>
    </message>
    <message>
        <source>一键校准电压</source>
        <translation>One key
calibration
voltage</translation>
    </message>
    <message>
        <source>静态校准</source>
        <translation>Static
calibration</translation>
    </message>
    <message>
        <source>充电校准</source>
        <translation>Calibrate
charge current</translation>
    </message>
    <message>
        <source>放电校准</source>
        <translation>Calibration
discharge current</translation>
    </message>
    <message>
        <source>年</source>
        <translation>Year</translation>
    </message>
    <message>
        <source>月</source>
        <translation>Month</translation>
    </message>
    <message>
        <source>日</source>
        <translation>Day</translation>
    </message>
    <message>
        <source>时</source>
        <translation>Hours</translation>
    </message>
    <message>
        <source>分</source>
        <translation>Minutes</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>Seconds</translation>
    </message>
    <message>
        <source>读取</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>Cell1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell9</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell11</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell12</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell13</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell14</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell15</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell16</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell17</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell18</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell19</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell20</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell21</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell22</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell23</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell24</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ntc1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ntc2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ntc3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ntc4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ntc5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ntc6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ntc7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ntc8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>current</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Air</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MOS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校准静态电流</source>
        <translation>Static current calibration</translation>
    </message>
    <message>
        <source>校准充电电流</source>
        <translation>Charge current calibration</translation>
    </message>
    <message>
        <source>校准放电电流</source>
        <translation>Discharge current calibration</translation>
    </message>
    <message>
        <source>读取时间</source>
        <translation>Read time</translation>
    </message>
    <message>
        <source>设置时间</source>
        <translation>Set time</translation>
    </message>
    <message>
        <source>串口一直被占用，退出校准模式的命令未能发送，BMS可能仍处于校准模式</source>
        <translation>The serial port stayed busy: the command to leave calibration mode was not sent, so the BMS may still be in calibration mode.</translation>
    </message>
    <message>
        <source>“%1”的值“%2”无法发送：它在寄存器中是0xFFFF，即“未填写”的标记</source>
        <translation>%1: "%2" cannot be sent: its register word would be 0xFFFF, the mark for "not typed"</translation>
    </message>
</context>
<context>
    <name>Window_BasicInfo</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单体电压</source>
        <translation>Cell Voltage</translation>
    </message>
    <message>
        <source>最高单体电压：</source>
        <translation>MAX Volt:</translation>
    </message>
    <message>
        <source>-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最低单体电压：</source>
        <translation>MIN Volt:</translation>
    </message>
    <message>
        <source>最大压差：</source>
        <translation>MAX Vlot Diff:</translation>
    </message>
    <message>
        <source>平均电压：</source>
        <translation>Average  Volt:</translation>
    </message>
    <message>
        <source>温度信息</source>
        <translation>Temperature information</translation>
    </message>
    <message>
        <source>环境温度：</source>
        <translation>Ambient Temp:</translation>
    </message>
    <message>
        <source>℃</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MOS温度：</source>
        <translation>MOS Temp:</translation>
    </message>
    <message>
        <source>最高温度：</source>
        <translation>Max Temp:</translation>
    </message>
    <message>
        <source>最低温度：</source>
        <translation>Min Temp:</translation>
    </message>
    <message>
        <source>SOC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SOH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电池信息</source>
        <translation>Pack Information</translation>
    </message>
    <message>
        <source>总电压：</source>
        <translation>Pack Voltage:</translation>
    </message>
    <message>
        <source>V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>总电流：</source>
        <translation>Current:</translation>
    </message>
    <message>
        <source>A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>循环次数：</source>
        <translation>Cycle Index:</translation>
    </message>
    <message>
        <source>次</source>
        <translation> </translation>
    </message>
    <message>
        <source>剩余容量：</source>
        <translation>Remain Capacity:</translation>
    </message>
    <message>
        <source>Ah</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>满充容量：</source>
        <translation>Full Capacity:</translation>
    </message>
    <message>
        <source>标称容量：</source>
        <translation>Rated Capacity:</translation>
    </message>
    <message>
        <source>SOP状态</source>
        <translation>SOP Status</translation>
    </message>
    <message>
        <source>最大充电电压：</source>
        <translation>MAX CHG CV:</translation>
    </message>
    <message>
        <source>最大充电电流：</source>
        <translation>MAX CHG CC:</translation>
    </message>
    <message>
        <source>最低放电电压：</source>
        <translation>MIN DSG DV:</translation>
    </message>
    <message>
        <source>最大放电电流：</source>
        <translation>MAX DSG CC:</translation>
    </message>
    <message>
        <source>系统状态</source>
        <translation>System Info</translation>
    </message>
    <message>
        <source>待机</source>
        <translation>Idle</translation>
    </message>
    <message>
        <source>充电</source>
        <translation>Chargine</translation>
    </message>
    <message>
        <source>放电</source>
        <translation>Discharge</translation>
    </message>
    <message>
        <source>放电MOS</source>
        <translation>Discharge MOS</translation>
    </message>
    <message>
        <source>充电MOS</source>
        <translation>Charge MOS</translation>
    </message>
    <message>
        <source>预充MOS</source>
        <translation>Precharge MOS</translation>
    </message>
    <message>
        <source>加热MOS</source>
        <translation>Heat MOS</translation>
    </message>
    <message>
        <source>风扇MOS</source>
        <translation>Fan MOS</translation>
    </message>
    <message>
        <source>干接点1</source>
        <translation>Node1</translation>
    </message>
    <message>
        <source>干接点2</source>
        <translation>Node2</translation>
    </message>
    <message>
        <source>限流模块</source>
        <translation>Limiting</translation>
    </message>
    <message>
        <source>限流MOS</source>
        <translation>Current-limiting MOS</translation>
    </message>
    <message>
        <source>充电信号</source>
        <translation>Charger</translation>
    </message>
    <message>
        <source>负载在线</source>
        <translation>LOAD</translation>
    </message>
    <message>
        <source>按键信号</source>
        <translation>SW</translation>
    </message>
    <message>
        <source>告警状态</source>
        <translation>Alarm status</translation>
    </message>
    <message>
        <source>保护状态</source>
        <translation>Protected state</translation>
    </message>
    <message>
        <source>协议配置</source>
        <translation>Deal Config</translation>
    </message>
    <message>
        <source>485协议配置</source>
        <translation>RS485 Protocol</translation>
    </message>
    <message>
        <source>Can协议配置</source>
        <translation>CAN Protocol</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>读取协议配置</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>派能</source>
        <translation>PYLON</translation>
    </message>
    <message>
        <source>古瑞瓦特</source>
        <translation>GROWATT</translation>
    </message>
    <message>
        <source>日月元</source>
        <translation>VOLTRONIC</translation>
    </message>
    <message>
        <source>鹏程</source>
        <translation>LXP</translation>
    </message>
    <message>
        <source>德业</source>
        <translation>DEYE</translation>
    </message>
    <message>
        <source>英威腾</source>
        <translation>INVT</translation>
    </message>
    <message>
        <source>硕日</source>
        <translation>SRNE</translation>
    </message>
    <message>
        <source>IY-Power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>沛城</source>
        <translation>PACE</translation>
    </message>
    <message>
        <source>汇能精电</source>
        <translation>HNJD</translation>
    </message>
    <message>
        <source>三科</source>
        <translation>SAKO</translation>
    </message>
    <message>
        <source>扩展协议6</source>
        <translation>EXT-06</translation>
    </message>
    <message>
        <source>扩展协议7</source>
        <translation>EXT-07</translation>
    </message>
    <message>
        <source>扩展协议8</source>
        <translation>EXT-08</translation>
    </message>
    <message>
        <source>扩展协议9</source>
        <translation>EXT-09</translation>
    </message>
    <message>
        <source>固德威</source>
        <translation>GOODWE</translation>
    </message>
    <message>
        <source>首航</source>
        <translation>SOFOR</translation>
    </message>
    <message>
        <source>维克创</source>
        <translation>VICTRON</translation>
    </message>
    <message>
        <source>锦浪</source>
        <translation>GINLONG</translation>
    </message>
    <message>
        <source>艾斯玛</source>
        <translation>SMA</translation>
    </message>
    <message>
        <source>南京欧陆</source>
        <translation>VMII</translation>
    </message>
    <message>
        <source>索瑞德</source>
        <translation>SOROUPS</translation>
    </message>
    <message>
        <source>美世乐</source>
        <translation>MUST</translation>
    </message>
    <message>
        <source>爱士维</source>
        <translation>AISWEI</translation>
    </message>
    <message>
        <source>实时数据</source>
        <translation>Data Recording</translation>
    </message>
    <message>
        <source>记录实时数据</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>清空数据</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>导出数据</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>实时数据-%1</source>
        <translation>Real time data-%1</translation>
    </message>
    <message>
        <source>电压电流</source>
        <translation>Voltage and current</translation>
    </message>
    <message>
        <source>最高最低单体</source>
        <translation>Highest and lowest monomer</translation>
    </message>
    <message>
        <source>最高最低温度</source>
        <translation>Maximum and minimum temperature</translation>
    </message>
    <message>
        <source>总电压,总电流</source>
        <translation>AllVol,AllCur</translation>
    </message>
    <message>
        <source>最高单体,最低单体</source>
        <translation>Highest monomer,lowest monomer</translation>
    </message>
    <message>
        <source>最大温度,最小温度</source>
        <translation>MaxTemp,MinTemp</translation>
    </message>
    <message>
        <source>秒(S)</source>
        <translation>Second(S)</translation>
    </message>
    <message>
        <source>电压(V)</source>
        <translation>Voltage(V)</translation>
    </message>
    <message>
        <source>电流(A)</source>
        <translation>Current(A)</translation>
    </message>
    <message>
        <source>电压(mV)</source>
        <translation>Voltage(mV)</translation>
    </message>
    <message>
        <source>温度(℃)</source>
        <translation>T(℃)</translation>
    </message>
    <message>
        <source>温度%1</source>
        <translation>T%1</translation>
    </message>
</context>
<context>
    <name>Window_Debug</name>
    <message>
        <source>通讯监控</source>
        <translation>Communication</translation>
    </message>
    <message>
        <source>调试记录</source>
        <translation>Debug log</translation>
    </message>
    <message>
        <source>Address：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FunctionCode：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>StartAddress：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EndAddress：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DataLen：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>crc：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>send：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>send</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>timeout(ms):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>auto(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>01</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>44</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>00 00</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FF FF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>帧过长：%1 字节，最多 %2 字节，未发送</source>
        <translation>Frame too long: %1 bytes, at most %2; not sent</translation>
    </message>
    <message>
        <source>请求或固件升级正在进行，帧未发送</source>
        <translation>A request or a firmware upgrade is running; the frame was not sent</translation>
    </message>
    <message>
        <source>自动发送暂停：请求或固件升级正在进行</source>
        <translation>Auto-send paused: a request or a firmware upgrade is running</translation>
    </message>
    <message>
        <source>自动发送继续</source>
        <translation>Auto-send resumed</translation>
    </message>
    <message>
        <source>串口未打开，帧未发送</source>
        <translation>The serial port is not open; the frame was not sent</translation>
    </message>
    <message>
        <source>自动发送暂停：串口未打开</source>
        <translation>Auto-send paused: the serial port is not open</translation>
    </message>
    <message>
        <source>上一帧正在等待总线空闲，帧未发送</source>
        <translation>The previous frame is still waiting for the bus; this frame was not sent</translation>
    </message>
</context>
<context>
    <name>Window_History</name>
    <message>
        <source>读取记录</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>停止读取</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>导出记录</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>清除历史记录</source>
        <translation>Clearing
history</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Tips</translation>
    </message>
    <message>
        <source>无记录</source>
        <translation>No record</translation>
    </message>
    <message>
        <source>未定义事件</source>
        <translation>Undefined event</translation>
    </message>
    <message>
        <source>CMOS 闭合</source>
        <translation>CMOS ON</translation>
    </message>
    <message>
        <source>CMOS 断开</source>
        <translation>CMOS OFF</translation>
    </message>
    <message>
        <source>DMOS 闭合</source>
        <translation>DMOS ON</translation>
    </message>
    <message>
        <source>DMOS 断开</source>
        <translation>DMOS OFF</translation>
    </message>
    <message>
        <source>充电</source>
        <translation>Chargine</translation>
    </message>
    <message>
        <source>放电</source>
        <translation>Discharge</translation>
    </message>
    <message>
        <source>待机</source>
        <translation>Idle</translation>
    </message>
    <message>
        <source>历史记录-%1</source>
        <translation>History -%1</translation>
    </message>
    <message>
        <source>重要操作</source>
        <translation>Important operation</translation>
    </message>
    <message>
        <source>请输入密令 5917</source>
        <translation>Please enter code 5917</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>error</translation>
    </message>
    <message>
        <source>密令错误</source>
        <translation>Secret order error</translation>
    </message>
    <message>
        <source>历史记录读取中断，表中的记录不完整，请重新读取</source>
        <translation>The history read was interrupted; the records in the table are incomplete. Please read again.</translation>
    </message>
</context>
<context>
    <name>Window_Main</name>
    <message>
        <source>Window_Main</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前设备</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>BMS00</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>实时监控</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <source>并机监控</source>
        <translation>Parallel
monitor</translation>
    </message>
    <message>
        <source>性能参数</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>基本参数</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>系统参数</source>
        <translation>Config</translation>
    </message>
    <message>
        <source>模块参数</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>历史数据</source>
        <translation>History</translation>
    </message>
    <message>
        <source>系统调试</source>
        <translation>Debug</translation>
    </message>
    <message>
        <source>系统校准</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>并机测试</source>
        <translation>Parallel
test</translation>
    </message>
    <message>
        <source>自动扫描</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>9</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>11</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>12</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>13</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>14</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>15</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>16</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>17</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>18</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>19</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>20</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>21</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>22</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>23</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>24</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>25</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>26</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>27</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>28</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>29</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>30</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>31</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>32</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>33</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>34</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>35</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>36</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>37</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>38</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>39</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>40</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>41</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>42</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>43</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>44</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>45</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>46</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>47</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>48</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>49</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>50</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>51</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>52</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>53</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>54</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>55</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>56</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>57</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>58</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>59</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>60</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>61</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>62</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>63</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>并机个数:</source>
        <translation>Parallel
Num:</translation>
    </message>
    <message>
        <source>串口号</source>
        <translation>COM</translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud</translation>
    </message>
    <message>
        <source>1200</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2400</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4800</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>9600</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>19200</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>38400</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>57600</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>115200</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>读取主机信息</source>
        <translation>Read host
information</translation>
    </message>
    <message>
        <source>连续读取</source>
        <translation>Continuous read</translation>
    </message>
    <message>
        <source>Total</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slave-00</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slave-01</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slave-02</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slave-03</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slave-04</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slave-05</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slave-06</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slave-07</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slave-08</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slave-09</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slave-10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slave-11</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slave-12</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slave-13</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slave-14</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slave-15</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取参数</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>导入参数</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>导出参数</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>一键写入参数</source>
        <translation>Write parameters</translation>
    </message>
    <message>
        <source>账户</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存储</source>
        <translation>Store</translation>
    </message>
    <message>
        <source>轮询配置</source>
        <translation>BMS Config</translation>
    </message>
    <message>
        <source>通讯监控</source>
        <translation>Communication</translation>
    </message>
    <message>
        <source>升级固件</source>
        <translation>Upgrade firmware</translation>
    </message>
    <message>
        <source>参数配置</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Renewal</translation>
    </message>
    <message>
        <source>动态曲线</source>
        <translation>Graphs</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>用户登录</source>
        <translation>User login</translation>
    </message>
    <message>
        <source>退出登录</source>
        <translation>Log out</translation>
    </message>
    <message>
        <source>轮询设置</source>
        <translation>Polling setting</translation>
    </message>
    <message>
        <source>检测更新</source>
        <translation>Detection update</translation>
    </message>
    <message>
        <source>安装驱动</source>
        <translation>Install the driver</translation>
    </message>
    <message>
        <source>更新语言包</source>
        <translation>Update language pack</translation>
    </message>
    <message>
        <source>存储设置</source>
        <translation>Storage Settings</translation>
    </message>
    <message>
        <source>启动轮询</source>
        <translation>Polling</translation>
    </message>
    <message>
        <source>一键写入参数配置</source>
        <translation>Select parameters to write</translation>
    </message>
    <message>
        <source>电压电流</source>
        <translation>Voltage and current</translation>
    </message>
    <message>
        <source>最高最低单体</source>
        <translation>Highest and lowest monomer</translation>
    </message>
    <message>
        <source>最高最低温度</source>
        <translation>Maximum and minimum temperature</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Tips</translation>
    </message>
    <message>
        <source>打开串口失败</source>
        <translation>Failed to open the serial port</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>串口被占用</source>
        <translation>The serial port is occupied.</translation>
    </message>
    <message>
        <source>发送次数：</source>
        <translation>Tx Count:</translation>
    </message>
    <message>
        <source>响应次数：</source>
        <translation>Rx Count:</translation>
    </message>
    <message>
        <source>串口状态：</source>
        <translation>Port Status:</translation>
    </message>
    <message>
        <source>软件版本：</source>
        <translation>Software version:</translation>
    </message>
    <message>
        <source>SN码：</source>
        <translation>SN code:</translation>
    </message>
    <message>
        <source>显示的数值来自 %1，%2</source>
        <translation>Values shown are from %1, read %2</translation>
    </message>
    <message>
        <source>单体过压告警值</source>
        <translation>COV alarm value</translation>
    </message>
    <message>
        <source>单体过压告警恢复值</source>
        <translation>COV alarm recover</translation>
    </message>
    <message>
        <source>单体过压告警延时</source>
        <translation>COV alarm delay</translation>
    </message>
    <message>
        <source>单体过压保护值</source>
        <translation>COV protect value</translation>
    </message>
    <message>
        <source>单体过压保护恢复值</source>
        <translation>COV protect recover</translation>
    </message>
    <message>
        <source>单体过压保护延时</source>
        <translation>COV protect delay</translation>
    </message>
    <message>
        <source>单体欠压告警值</source>
        <translation>CUV alarm value</translation>
    </message>
    <message>
        <source>单体欠压告警恢复值</source>
        <translation>CUV alarm recover</translation>
    </message>
    <message>
        <source>单体欠压告警延时</source>
        <translation>CUV alarm delay</translation>
    </message>
    <message>
        <source>单体欠压保护值</source>
        <translation>CUV protect value</translation>
    </message>
    <message>
        <source>单体欠压保护恢复值</source>
        <translation>CUV protect recover</translation>
    </message>
    <message>
        <source>单体欠压保护延时</source>
        <translation>CUV protect delay</translation>
    </message>
    <message>
        <source>总压过压告警值</source>
        <translation>BOV alarm value</translation>
    </message>
    <message>
        <source>总压过压告警恢复值</source>
        <translation>BOV alarm recover</translation>
    </message>
    <message>
        <source>总压过压告警延时</source>
        <translation>BOV alarm delay</translation>
    </message>
    <message>
        <source>总压过压保护值</source>
        <translation>BOV protect value</translation>
    </message>
    <message>
        <source>总压过压保护恢复值</source>
        <translation>BOV protect recover</translation>
    </message>
    <message>
        <source>总压过压保护延时</source>
        <translation>BOV protect delay</translation>
    </message>
    <message>
        <source>总压欠压告警值</source>
        <translation>BUV alarm value</translation>
    </message>
    <message>
        <source>总压欠压告警恢复值</source>
        <translation>BUV alarm recover</translation>
    </message>
    <message>
        <source>总压欠压告警延时</source>
        <translation>BUV alarm delay</translation>
    </message>
    <message>
        <source>总压欠压保护值</source>
        <translation>BUV protect value</translation>
    </message>
    <message>
        <source>总压欠压保护恢复值</source>
        <translation>BUV protect recover</translation>
    </message>
    <message>
        <source>总压欠压保护延时</source>
        <translation>BUV protect delay</translation>
    </message>
    <message>
        <source>充电过流告警值</source>
        <translation>OCC alarm value</translation>
    </message>
    <message>
        <source>充电过流告警延时</source>
        <translation>OCC alarm delay</translation>
    </message>
    <message>
        <source>充电过流保护值</source>
        <translation>OCC protect value</translation>
    </message>
    <message>
        <source>充电过流保护延时</source>
        <translation>OCC protect delay</translation>
    </message>
    <message>
        <source>充电过流恢复延时</source>
        <translation>OCC recover delay</translation>
    </message>
    <message>
        <source>充电过流锁定次数</source>
        <translation>OCC locking number</translation>
    </message>
    <message>
        <source>充电过流2保护值</source>
        <translation>OCC2 protect value</translation>
    </message>
    <message>
        <source>充电过流2保护延时</source>
        <translation>OCC2 protect delay</translation>
    </message>
    <message>
        <source>充电过流2恢复延时</source>
        <translation>OCC2 recover delay</translation>
    </message>
    <message>
        <source>放电过流告警值</source>
        <translation>OCD alarm value</translation>
    </message>
    <message>
        <source>放电过流告警延时</source>
        <translation>OCD alarm delay</translation>
    </message>
    <message>
        <source>放电过流保护值</source>
        <translation>OCD protect value</translation>
    </message>
    <message>
        <source>放电过流保护延时</source>
        <translation>OCD protect delay</translation>
    </message>
    <message>
        <source>放电过流恢复延时</source>
        <translation>OCD recover delay</translation>
    </message>
    <message>
        <source>放电过流锁定次数</source>
        <translation>OCD locking number</translation>
    </message>
    <message>
        <source>放电过流2保护值</source>
        <translation>OCD2 protect value</translation>
    </message>
    <message>
        <source>放电过流2保护延时</source>
        <translation>OCD2 protect delay</translation>
    </message>
    <message>
        <source>放电过流2恢复延时</source>
        <translation>OCD2 recover delay</translation>
    </message>
    <message>
        <source>充电高温告警值</source>
        <translation>CHG OT alarm value</translation>
    </message>
    <message>
        <source>充电高温告警恢复值</source>
        <translation>CHG OT alarm recover</translation>
    </message>
    <message>
        <source>充电高温保护值</source>
        <translation>CHG OT protect value</translation>
    </message>
    <message>
        <source>充电高温保护恢复值</source>
        <translation>CHG OT protect recover</translation>
    </message>
    <message>
        <source>充电低温告警值</source>
        <translation>CHG UT alarm value</translation>
    </message>
    <message>
        <source>充电低温告警恢复值</source>
        <translation>CHG UT alarm recover</translation>
    </message>
    <message>
        <source>充电低温保护值</source>
        <translation>CHG UT protect value</translation>
    </message>
    <message>
        <source>充电低温保护恢复值</source>
        <translation>CHG UT protect recover</translation>
    </message>
    <message>
        <source>放电高温告警值</source>
        <translation>DSG OT alarm value</translation>
    </message>
    <message>
        <source>放电高温告警恢复值</source>
        <translation>DSG OT alarm recover</translation>
    </message>
    <message>
        <source>放电高温保护值</source>
        <translation>DSG OT protect value</translation>
    </message>
    <message>
        <source>放电高温保护恢复值</source>
        <translation>DSG OT protect recover</translation>
    </message>
    <message>
        <source>放电低温告警值</source>
        <translation>DSG UT alarm value</translation>
    </message>
    <message>
        <source>放电低温告警恢复值</source>
        <translation>DSG UT alarm recover</translation>
    </message>
    <message>
        <source>放电低温保护值</source>
        <translation>DSG UT protect value</translation>
    </message>
    <message>
        <source>放电低温保护恢复值</source>
        <translation>DSG UT protect recover</translation>
    </message>
    <message>
        <source>MOS高温告警值</source>
        <translation>MOS OT alarm value</translation>
    </message>
    <message>
        <source>MOS高温告警恢复值</source>
        <translation>MOS OT alarm recover</translation>
    </message>
    <message>
        <source>MOS高温保护值</source>
        <translation>MOS OT protect value</translation>
    </message>
    <message>
        <source>MOS高温保护恢复值</source>
        <translation>MOS OT protect recover</translation>
    </message>
    <message>
        <source>环境高温告警值</source>
        <translation>ENV OT alarm value</translation>
    </message>
    <message>
        <source>环境高温告警恢复值</source>
        <translation>ENV OT alarm recover</translation>
    </message>
    <message>
        <source>环境高温保护值</source>
        <translation>ENV OT protect value</translation>
    </message>
    <message>
        <source>环境高温保护恢复值</source>
        <translation>ENV OT protect recover</translation>
    </message>
    <message>
        <source>压差过大告警值</source>
        <translation>Volt Diff alarm value</translation>
    </message>
    <message>
        <source>压差过大告警恢复值</source>
        <translation>Volt Diff alarm recover</translation>
    </message>
    <message>
        <source>压差过大保护值</source>
        <translation>Volt Diff protect value</translation>
    </message>
    <message>
        <source>压差过大保护恢复值</source>
        <translation>Volt Diff protect recover</translation>
    </message>
    <message>
        <source>SOC过低告警值</source>
        <translation>SOC under alarm value</translation>
    </message>
    <message>
        <source>SOC过低告警恢复值</source>
        <translation>SOC under alarm recover</translation>
    </message>
    <message>
        <source>SOC过低告警延时</source>
        <translation>SOC under alarm delay</translation>
    </message>
    <message>
        <source>均衡开启电压</source>
        <translation>balance 
open volt</translation>
    </message>
    <message>
        <source>均衡开启压差</source>
        <translation>balance 
open vdiff</translation>
    </message>
    <message>
        <source>加热开启温度</source>
        <translation>hot start temp</translation>
    </message>
    <message>
        <source>加热关闭温度</source>
        <translation>hot stop temp</translation>
    </message>
    <message>
        <source>满充校准电压</source>
        <translation>Full CHG Voltage</translation>
    </message>
    <message>
        <source>满充校准电流</source>
        <translation>Full CHG Current</translation>
    </message>
    <message>
        <source>CAN协议配置</source>
        <translation>CAN protocol configuration</translation>
    </message>
    <message>
        <source>待机休眠电压</source>
        <translation>sleep voltage</translation>
    </message>
    <message>
        <source>待机休眠延时</source>
        <translation>sleep delay</translation>
    </message>
    <message>
        <source>均衡模式</source>
        <translation>balance mode</translation>
    </message>
    <message>
        <source>RS485协议配置</source>
        <translation>RS485 Protocol Configuration</translation>
    </message>
    <message>
        <source>待机休眠电流</source>
        <translation>Standby sleep current</translation>
    </message>
    <message>
        <source>标称容量</source>
        <translation>Rated capacity</translation>
    </message>
    <message>
        <source>循环衰减系数</source>
        <translation>cycle damp 
coeff</translation>
    </message>
    <message>
        <source>循环系数</source>
        <translation>cycle coeff</translation>
    </message>
    <message>
        <source>电池自功耗系数</source>
        <translation>Battery self-consumption coefficient</translation>
    </message>
    <message>
        <source>充电需求电压</source>
        <translation>CHG</translation>
    </message>
    <message>
        <source>充电需求电流</source>
        <translation>Charging demand
current</translation>
    </message>
    <message>
        <source>放电需求电压</source>
        <translation>Discharge demand
voltage</translation>
    </message>
    <message>
        <source>放电需求电流</source>
        <translation>Discharge demand
current</translation>
    </message>
    <message>
        <source>电池串数</source>
        <translation>Cell Num</translation>
    </message>
    <message>
        <source>采样电阻值</source>
        <translation>Sample Res</translation>
    </message>
    <message>
        <source>温度个数</source>
        <translation>Temp num</translation>
    </message>
    <message>
        <source>短路电路</source>
        <translation>short current</translation>
    </message>
    <message>
        <source>短路延时档位</source>
        <translation>Short delay</translation>
    </message>
    <message>
        <source>容量算法配置</source>
        <translation>Capacity algorithm</translation>
    </message>
    <message>
        <source>功能配置</source>
        <translation>Function Config</translation>
    </message>
    <message>
        <source>次/%1</source>
        <translation> </translation>
    </message>
    <message>
        <source>天/%1</source>
        <translation>days/%1</translation>
    </message>
    <message>
        <source>串</source>
        <translation>S</translation>
    </message>
    <message>
        <source>导出参数失败</source>
        <translation>Failed to export parameters</translation>
    </message>
    <message>
        <source>参数文件(*.cfig;*.xls;*.xlsx)</source>
        <translation>Parameter file (*.cfig;*.xls;*.xlsx)</translation>
    </message>
    <message>
        <source>文件类型错误</source>
        <translation>File type error</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>File does not exist</translation>
    </message>
    <message>
        <source>打开文件失败：%1</source>
        <translation>Failed to open the file: %1</translation>
    </message>
    <message>
        <source>文件内容错误</source>
        <translation>File content error</translation>
    </message>
    <message>
        <source>导入参数成功</source>
        <translation>Importing parameters succeeded</translation>
    </message>
    <message>
        <source>导入参数成功，%1 个值无效，保留原值：</source>
        <translation>Parameters imported; %1 values are invalid and were not changed:</translation>
    </message>
    <message>
        <source>无法识别的键：%1 个（键名区分大小写）。这些值未导入，参数保持原值：</source>
        <translation>Keys not recognised: %1 (keys are case-sensitive). Their values were not imported; the parameters keep their values:</translation>
    </message>
    <message>
        <source>“标志”列中无法识别的代码：%1 个（区分大小写）。这些行的值未导入，参数保持原值：</source>
        <translation>Codes in the “Sign” column not recognised: %1 (case-sensitive). The values of these rows were not imported; the parameters keep their values:</translation>
    </message>
    <message>
        <source>%1，未导出：</source>
        <translation>%1; not exported:</translation>
    </message>
    <message>
        <source>请先导入参数文件 或 读取告警保护参数</source>
        <translation>Import a parameter file or read the protection parameters first</translation>
    </message>
    <message>
        <source>请先导入参数文件 或 读取PACK参数</source>
        <translation>Import a parameter file or read the PACK parameters first</translation>
    </message>
    <message>
        <source>请先导入参数文件 或 读取容量参数</source>
        <translation>Import a parameter file or read the capacity parameters first</translation>
    </message>
    <message>
        <source>导入的文件中没有告警保护参数</source>
        <translation>The imported files held no protection parameters</translation>
    </message>
    <message>
        <source>导入的文件中没有PACK参数</source>
        <translation>The imported files held no PACK parameters</translation>
    </message>
    <message>
        <source>导入的文件中没有容量参数</source>
        <translation>The imported files held no capacity parameters</translation>
    </message>
    <message>
        <source>重要操作</source>
        <translation>Important operation</translation>
    </message>
    <message>
        <source>如果确定修改所有参数,
请输入 5917ok</source>
        <translation>To change all parameters,
enter 5917ok</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>密令错误</source>
        <translation>Wrong code</translation>
    </message>
    <message>
        <source>%1，一键写入不会写入它们：</source>
        <translation>%1; write-all will not write them:</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>Not a regular file</translation>
    </message>
</context>
<context>
    <name>Window_Poll</name>
    <message>
        <source>轮询配置</source>
        <translation>BMS Config</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>全奇</source>
        <translation>Odd</translation>
    </message>
    <message>
        <source>全偶</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>Window_PollMonitor</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空数据</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>导出数据</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>开始监控</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止监控</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>轮询配置</source>
        <translation>Configure</translation>
    </message>
    <message>
        <source>当前地址：</source>
        <translation>address</translation>
    </message>
    <message>
        <source>实时数据-%1</source>
        <translation>Real time data-%1</translation>
    </message>
</context>
<context>
    <name>Window_PollTest</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取主机信息</source>
        <translation>Read Master</translation>
    </message>
    <message>
        <source>主机信息</source>
        <translation>Host information</translation>
    </message>
    <message>
        <source>电池串数</source>
        <translation>cell num</translation>
    </message>
    <message>
        <source>并机数量</source>
        <translation>parallel num</translation>
    </message>
    <message>
        <source>SOC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SOH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ah</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>℃</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CellMax</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CellMin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>总压</source>
        <translation>Total pressure</translation>
    </message>
    <message>
        <source>总电流</source>
        <translation>Total current</translation>
    </message>
    <message>
        <source>最高温度</source>
        <translation>Maximum
temperature</translation>
    </message>
    <message>
        <source>最低温度</source>
        <translation>Minimum
temperature</translation>
    </message>
    <message>
        <source>循环次数</source>
        <translation>Cycle number</translation>
    </message>
    <message>
        <source>次</source>
        <translation> </translation>
    </message>
    <message>
        <source>从机在线</source>
        <translation>Slave online</translation>
    </message>
    <message>
        <source>保护状态</source>
        <translation>State of protection</translation>
    </message>
    <message>
        <source>读取从机信息</source>
        <translation>Read Slave</translation>
    </message>
    <message>
        <source>启动轮询</source>
        <translation>Polling</translation>
    </message>
    <message>
        <source>从机数据来源：</source>
        <translation>Slave data source:</translation>
    </message>
    <message>
        <source>连续读取</source>
        <translation>Cyclic read</translation>
    </message>
    <message>
        <source>从机编号：</source>
        <translation>Slave No.:</translation>
    </message>
    <message>
        <source>从机信息</source>
        <translation>Slave information</translation>
    </message>
    <message>
        <source>软件版本号</source>
        <translation>Software
version number</translation>
    </message>
    <message>
        <source>总容量</source>
        <translation>Total capacity</translation>
    </message>
    <message>
        <source>剩余容量</source>
        <translation>Residual 
capacity</translation>
    </message>
    <message>
        <source>从机序列号</source>
        <translation>Slave
serial number</translation>
    </message>
    <message>
        <source>电压保护状态</source>
        <translation>Voltage protection state</translation>
    </message>
    <message>
        <source>温度保护状态</source>
        <translation>Temperature protected state</translation>
    </message>
    <message>
        <source>FET状态</source>
        <translation>FET state</translation>
    </message>
    <message>
        <source>告警状态</source>
        <translation>Alarm status</translation>
    </message>
    <message>
        <source>多组并联数据</source>
        <translation>Multiple sets of parallel data</translation>
    </message>
    <message>
        <source>记录并机数据</source>
        <translation>Record parallel data</translation>
    </message>
    <message>
        <source>清空数据</source>
        <translation>Clear data</translation>
    </message>
    <message>
        <source>导出数据</source>
        <translation>Derived data</translation>
    </message>
    <message>
        <source>读取主机数据</source>
        <translation>Read host data</translation>
    </message>
    <message>
        <source>读取从机数据</source>
        <translation>Read slave data</translation>
    </message>
    <message>
        <source>并机数据-%1</source>
        <translation>Parallel data-%1</translation>
    </message>
    <message>
        <source>Cell1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell9</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell11</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell12</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell13</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell14</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell15</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell16</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Window_SUB</name>
    <message>
        <source>电压：</source>
        <translation>Voltage:</translation>
    </message>
    <message>
        <source>电流：</source>
        <translation>Current:</translation>
    </message>
    <message>
        <source>状态：</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>充电MOS</source>
        <translation>CHG MOS</translation>
    </message>
    <message>
        <source>放电MOS</source>
        <translation>DSG MOS</translation>
    </message>
</context>
<context>
    <name>Window_Save</name>
    <message>
        <source>存储设置</source>
        <translation>Storage Settings</translation>
    </message>
    <message>
        <source>保存实时数据</source>
        <translation>Save real-time data</translation>
    </message>
    <message>
        <source>浏览...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>实时存储文件数</source>
        <translation>Real-time file count</translation>
    </message>
    <message>
        <source>保存并机数据</source>
        <translation>Save parallel data</translation>
    </message>
    <message>
        <source>并机存储文件数</source>
        <translation>paralle file count</translation>
    </message>
</context>
<context>
    <name>Window_SysDebug</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>调试信息</source>
        <translation>Debugging information</translation>
    </message>
    <message>
        <source>调试模式</source>
        <translation>Debug mode</translation>
    </message>
    <message>
        <source>休眠模式</source>
        <translation>Sleep mode</translation>
    </message>
    <message>
        <source>MOS控制状态</source>
        <translation>MOS control state</translation>
    </message>
    <message>
        <source>干接点控制状态</source>
        <translation>Dry contact control state</translation>
    </message>
    <message>
        <source>均衡状态</source>
        <translation>State of equilibrium</translation>
    </message>
    <message>
        <source>开关控制</source>
        <translation>Switch control</translation>
    </message>
    <message>
        <source>DP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工装模式</source>
        <translation>Tooling mode</translation>
    </message>
    <message>
        <source>DV/DP模式</source>
        <translation>DV/DP mode</translation>
    </message>
    <message>
        <source>正常模式</source>
        <translation>Normal mode</translation>
    </message>
    <message>
        <source>待机休眠</source>
        <translation>Standby sleep</translation>
    </message>
    <message>
        <source>深度休眠</source>
        <translation>Deep sleep</translation>
    </message>
    <message>
        <source>读取</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>恢复默认参数</source>
        <translation>Param default</translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation>Factory default</translation>
    </message>
    <message>
        <source>重启系统</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>充电MOS</source>
        <translation>CHG MOS</translation>
    </message>
    <message>
        <source>放电MOS</source>
        <translation>DSG MOS</translation>
    </message>
    <message>
        <source>预充MOS</source>
        <translation>Precharged MOS</translation>
    </message>
    <message>
        <source>加热MOS</source>
        <translation>HOT MOS</translation>
    </message>
    <message>
        <source>散热MOS</source>
        <translation>FAN MOS</translation>
    </message>
    <message>
        <source>限流</source>
        <translation>CHG Limit</translation>
    </message>
    <message>
        <source>干接点1</source>
        <translation>Dry contact 1</translation>
    </message>
    <message>
        <source>干接点2</source>
        <translation>Dry contact 2</translation>
    </message>
    <message>
        <source>地址输出</source>
        <translation>ADDR_OUT</translation>
    </message>
    <message>
        <source>脱扣器</source>
        <translation>trip</translation>
    </message>
    <message>
        <source>通道1</source>
        <translation>Channel 1</translation>
    </message>
    <message>
        <source>通道2</source>
        <translation>Channel 2</translation>
    </message>
    <message>
        <source>通道3</source>
        <translation>Channel 3</translation>
    </message>
    <message>
        <source>通道4</source>
        <translation>Channel 4</translation>
    </message>
    <message>
        <source>通道5</source>
        <translation>Channel 5</translation>
    </message>
    <message>
        <source>通道6</source>
        <translation>Channel 6</translation>
    </message>
    <message>
        <source>通道7</source>
        <translation>Channel 7</translation>
    </message>
    <message>
        <source>通道8</source>
        <translation>Channel 8</translation>
    </message>
    <message>
        <source>通道9</source>
        <translation>Channel 9</translation>
    </message>
    <message>
        <source>通道10</source>
        <translation>Channel 10</translation>
    </message>
    <message>
        <source>通道11</source>
        <translation>Channel 11</translation>
    </message>
    <message>
        <source>通道12</source>
        <translation>Channel 12</translation>
    </message>
    <message>
        <source>通道13</source>
        <translation>Channel 13</translation>
    </message>
    <message>
        <source>通道14</source>
        <translation>Channel 14</translation>
    </message>
    <message>
        <source>通道15</source>
        <translation>Channel 15</translation>
    </message>
    <message>
        <source>通道16</source>
        <translation>Channel 16</translation>
    </message>
    <message>
        <source>LED0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LED1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LED2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LED3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LED4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LED5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LED6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RUN_LED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ALM_LED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MOS_LED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>偏移地址(0x3800+)：</source>
        <translation>Offset address (0x3800+) :</translation>
    </message>
    <message>
        <source>参数值：</source>
        <translation>Parameter values:</translation>
    </message>
    <message>
        <source>偏移地址(0x3000+)：</source>
        <translation>Offset address (0x3000+) :</translation>
    </message>
    <message>
        <source>变量值：</source>
        <translation>Variable values:</translation>
    </message>
    <message>
        <source>读取调试信息</source>
        <translation>Read debugging information</translation>
    </message>
    <message>
        <source>设置调试信息</source>
        <translation>Setting debugging information</translation>
    </message>
    <message>
        <source>设置工装模式</source>
        <translation>Set tooling mode</translation>
    </message>
    <message>
        <source>设置DV/DP模式</source>
        <translation>Set the DV/DP mode</translation>
    </message>
    <message>
        <source>设置正常模式</source>
        <translation>Set normal mode</translation>
    </message>
    <message>
        <source>设置待机休眠</source>
        <translation>Set the standby hibernation</translation>
    </message>
    <message>
        <source>设置深度休眠</source>
        <translation>Set deep sleep</translation>
    </message>
    <message>
        <source>读取DV信息</source>
        <translation>Reading DV information</translation>
    </message>
    <message>
        <source>读取DP信息</source>
        <translation>Reading DP information</translation>
    </message>
    <message>
        <source>设置DV信息</source>
        <translation>Set DV information</translation>
    </message>
    <message>
        <source>设置DP信息</source>
        <translation>Set DP Information</translation>
    </message>
    <message>
        <source>重要操作</source>
        <translation>Important operation</translation>
    </message>
    <message>
        <source>请输入密令 5917</source>
        <translation>Please enter code 5917</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>error</translation>
    </message>
    <message>
        <source>密令错误</source>
        <translation>Secret order error</translation>
    </message>
    <message>
        <source>偏移地址“%1”无效：请输入 0 到 %2 之间的十进制数</source>
        <translation>Offset "%1" is not valid: type a decimal number from 0 to %2</translation>
    </message>
</context>
<context>
    <name>Window_SysSet</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>陀螺仪模块</source>
        <translation>gyroscope</translation>
    </message>
    <message>
        <source>倾斜角：</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>度</source>
        <translation>Degree</translation>
    </message>
    <message>
        <source>X轴：</source>
        <translation>X-Axis</translation>
    </message>
    <message>
        <source>Y轴：</source>
        <translation>Y-Axis</translation>
    </message>
    <message>
        <source>Z轴：</source>
        <translation>Z-Axis</translation>
    </message>
    <message>
        <source>物理防盗</source>
        <translation>Physical Anti-theft</translation>
    </message>
    <message>
        <source>通信防盗</source>
        <translation>Communication Anti-theft</translation>
    </message>
    <message>
        <source>物理防盗延时：</source>
        <translation>Physical Anti-theft Delay</translation>
    </message>
    <message>
        <source>s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通信防盗延时：</source>
        <translation>Communication Anti-theft Delay</translation>
    </message>
    <message>
        <source>min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>解锁密码：</source>
        <translation>Unlock Password</translation>
    </message>
    <message>
        <source>解锁</source>
        <translation>UnLock</translation>
    </message>
    <message>
        <source>读取</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>蓝牙模块</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>蓝牙名称：</source>
        <translation>Blue Name</translation>
    </message>
    <message>
        <source>WIFI模块配置</source>
        <translation>WIFI Config</translation>
    </message>
    <message>
        <source>WIFI：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC地址：</source>
        <translation>MAC Addr</translation>
    </message>
    <message>
        <source>:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务器地址：</source>
        <translation>Server Address:</translation>
    </message>
    <message>
        <source>服务器端口：</source>
        <translation>Server port:</translation>
    </message>
    <message>
        <source>模块参数</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>IP地址：</source>
        <translation>IP Address:</translation>
    </message>
    <message>
        <source>子网掩码：</source>
        <translation>Subnet mask:</translation>
    </message>
    <message>
        <source>默认网关：</source>
        <translation>Default Gateway</translation>
    </message>
    <message>
        <source>Trap地址：</source>
        <translation>Trap Addr</translation>
    </message>
    <message>
        <source>读取Wifi配置</source>
        <translation>Read WIFI config</translation>
    </message>
    <message>
        <source>设置Wifi配置</source>
        <translation>Set WIFI config</translation>
    </message>
    <message>
        <source>读取网络配置</source>
        <translation>Read network config</translation>
    </message>
    <message>
        <source>设置网络配置</source>
        <translation>Set network config</translation>
    </message>
    <message>
        <source>读取陀螺仪配置</source>
        <translation>Read gyroscope config</translation>
    </message>
    <message>
        <source>设置陀螺仪配置</source>
        <translation>Set gyroscope config</translation>
    </message>
    <message>
        <source>读取蓝牙配置</source>
        <translation>Read Bluetooth config</translation>
    </message>
    <message>
        <source>设置蓝牙配置</source>
        <translation>Set Bluetooth config</translation>
    </message>
    <message>
        <source>解锁密码</source>
        <translation>Unlock Password</translation>
    </message>
    <message>
        <source>显示</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>保留字节</source>
        <translation>Reserved bytes</translation>
    </message>
</context>
<context>
    <name>Window_Total</name>
    <message>
        <source>总电压：</source>
        <translation>Total voltage:</translation>
    </message>
    <message>
        <source>总电流：</source>
        <translation>Total current:</translation>
    </message>
</context>
<context>
    <name>Window_Upgrade</name>
    <message>
        <source>升级固件</source>
        <translation>Upgrade firmware</translation>
    </message>
    <message>
        <source>升级波特率</source>
        <translation>Upgrade Baud</translation>
    </message>
    <message>
        <source>强制升级</source>
        <translation>Forced upgrade</translation>
    </message>
    <message>
        <source>自动升级</source>
        <translation>Automatic upgrade</translation>
    </message>
    <message>
        <source>间隔：</source>
        <translation>Interval:</translation>
    </message>
    <message>
        <source>升级时间：</source>
        <translation>Upgrade time:</translation>
    </message>
    <message>
        <source>Can升级</source>
        <translation>Can upgrade</translation>
    </message>
    <message>
        <source>设备名:</source>
        <translation>Device:</translation>
    </message>
    <message>
        <source>波特率:</source>
        <translation>Baud:</translation>
    </message>
    <message>
        <source>通道:</source>
        <translation>Channel:</translation>
    </message>
    <message>
        <source>浏览...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>文件大小:</source>
        <translation>File Size:</translation>
    </message>
    <message>
        <source>升 级</source>
        <translation>Step up</translation>
    </message>
    <message>
        <source>版本信息</source>
        <translation>Version information</translation>
    </message>
    <message>
        <source>Boot版本：</source>
        <translation>Boot version:</translation>
    </message>
    <message>
        <source>硬件版本：</source>
        <translation>Hardware version:</translation>
    </message>
    <message>
        <source>APP主版本：</source>
        <translation>Major APP version:</translation>
    </message>
    <message>
        <source>APP次版本：</source>
        <translation>APP minor version:</translation>
    </message>
    <message>
        <source>测试版本：</source>
        <translation>Tested version:</translation>
    </message>
    <message>
        <source>协议版本：</source>
        <translation>Protocol version:</translation>
    </message>
    <message>
        <source>硬件名称：</source>
        <translation>Hardware Name:</translation>
    </message>
    <message>
        <source>项目名称：</source>
        <translation>Project Name:</translation>
    </message>
    <message>
        <source>读取</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>升级</source>
        <translation>Upgrades</translation>
    </message>
    <message>
        <source>请导入固件!</source>
        <translation>Please import firmware!</translation>
    </message>
    <message>
        <source>读取版本信息</source>
        <translation>Read version information</translation>
    </message>
    <message>
        <source>导入固件</source>
        <translation>Import firmware</translation>
    </message>
    <message>
        <source>文件类型错误</source>
        <translation>File type error</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Tips</translation>
    </message>
    <message>
        <source>导入固件成功</source>
        <translation>Importing firmware succeeded</translation>
    </message>
    <message>
        <source>正在升级，升级结束后才能导入固件</source>
        <translation>An upgrade is running: firmware can be imported once it has ended</translation>
    </message>
    <message>
        <source>9600</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>19200</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>38400</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>57600</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>115200</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pass</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ng</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0.Other</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1.PCI5121</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2.PCI9810</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3.USBCAN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4.USBCAN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5.USBCAN2A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>50K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>80K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>100K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>125K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>200K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>250K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>400K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>500K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>666K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>800K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1000K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CRC32:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>强制升级失败 1 次，正在重试；取消勾选“强制升级”即停止</source>
        <translation>Forced upgrade failed once; trying again. Untick "Forced upgrade" to stop.</translation>
    </message>
    <message>
        <source>强制升级失败 %1 次，正在重试；取消勾选“强制升级”即停止</source>
        <translation>Forced upgrade failed %1 times; trying again. Untick "Forced upgrade" to stop.</translation>
    </message>
</context>
<context>
    <name>Window_WriteAllConfig</name>
    <message>
        <source>一键写入参数配置</source>
        <translation>Select parameters to write</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>性能参数</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>PACK参数</source>
        <translation>PACK Parameter</translation>
    </message>
    <message>
        <source>容量参数</source>
        <translation>Capacity info</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Tips</translation>
    </message>
    <message>
        <source>修改配置成功</source>
        <translation>Selection saved</translation>
    </message>
    <message>
        <source>电池类型</source>
        <translation>battery type</translation>
    </message>
    <message>
        <source>电池厂家</source>
        <translation>Bat Manufacturer</translation>
    </message>
    <message>
        <source>均衡开启电压</source>
        <translation>Balance Open Vlot</translation>
    </message>
    <message>
        <source>均衡开启压差</source>
        <translation>Banlance Open VDiff</translation>
    </message>
    <message>
        <source>加热开启温度</source>
        <translation>Hot Start Temp</translation>
    </message>
    <message>
        <source>加热关闭温度</source>
        <translation>Hot Stop Temp</translation>
    </message>
    <message>
        <source>满充校准电压</source>
        <translation>Full charge calibration voltage</translation>
    </message>
    <message>
        <source>满充校准电流</source>
        <translation>Full charge calibration current</translation>
    </message>
    <message>
        <source>BMS条码</source>
        <translation>BMS Code</translation>
    </message>
    <message>
        <source>BMS生产日期</source>
        <translation>BMS MFG</translation>
    </message>
    <message>
        <source>SN码</source>
        <translation>SN Code</translation>
    </message>
    <message>
        <source>PCAK生产日期</source>
        <translation>PACK MFG</translation>
    </message>
    <message>
        <source>厂家代号</source>
        <translation>mfrs name</translation>
    </message>
    <message>
        <source>CAN协议配置</source>
        <translation>CAN protocol configuration</translation>
    </message>
    <message>
        <source>待机休眠电压</source>
        <translation>Sleep Voltage</translation>
    </message>
    <message>
        <source>待机休眠延时</source>
        <translation>Sleep Delay Time</translation>
    </message>
    <message>
        <source>均衡模式</source>
        <translation>Balance Mode</translation>
    </message>
    <message>
        <source>RS485协议配置</source>
        <translation>RS485 Protocol Configuration</translation>
    </message>
    <message>
        <source>CAN特波特设置</source>
        <translation>CAN Baud Rate</translation>
    </message>
    <message>
        <source>RS485波特率设置</source>
        <translation>RS485 Baud Rate</translation>
    </message>
    <message>
        <source>待机休眠电流</source>
        <translation>Sleep Current</translation>
    </message>
    <message>
        <source>标称容量</source>
        <translation>Rated Capacity</translation>
    </message>
    <message>
        <source>满充容量</source>
        <translation>Full Capacity</translation>
    </message>
    <message>
        <source>剩余容量</source>
        <translation>Remain Capacity</translation>
    </message>
    <message>
        <source>SOC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SOH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>循环次数</source>
        <translation>Cycle-Index</translation>
    </message>
    <message>
        <source>循环衰减系数</source>
        <translation>Cycle Damping Factor</translation>
    </message>
    <message>
        <source>循环系数</source>
        <translation>Cycle Coeff</translation>
    </message>
    <message>
        <source>累计充电AH</source>
        <translation>Total CHG Ah</translation>
    </message>
    <message>
        <source>累计放电AH</source>
        <translation>Total DSG Ah</translation>
    </message>
    <message>
        <source>电池自功耗系数</source>
        <translation>Battery self-consumption coefficient</translation>
    </message>
    <message>
        <source>OCV校准电压1</source>
        <translation>OCV Volt01</translation>
    </message>
    <message>
        <source>OCV校准SOC1</source>
        <translation>OCV SOC01</translation>
    </message>
    <message>
        <source>OCV校准电压2</source>
        <translation>OCV Volt02</translation>
    </message>
    <message>
        <source>OCV校准SOC2</source>
        <translation>OCV SOC02</translation>
    </message>
    <message>
        <source>OCV校准电压3</source>
        <translation>OCV Volt03</translation>
    </message>
    <message>
        <source>OCV校准SOC3</source>
        <translation>OCV SOC03</translation>
    </message>
    <message>
        <source>OCV校准电压4</source>
        <translation>OCV Volt04</translation>
    </message>
    <message>
        <source>OCV校准SOC4</source>
        <translation>OCV SOC04</translation>
    </message>
    <message>
        <source>充电需求电压</source>
        <translation>MAX CHG CV</translation>
    </message>
    <message>
        <source>充电需求电流</source>
        <translation>MAX CHG CC</translation>
    </message>
    <message>
        <source>放电需求电压</source>
        <translation>MIN DSG DV</translation>
    </message>
    <message>
        <source>放电需求电流</source>
        <translation>MAX DSG CC</translation>
    </message>
    <message>
        <source>电池串数</source>
        <translation>Cell Num</translation>
    </message>
    <message>
        <source>采样电阻值</source>
        <translation>Sample Res</translation>
    </message>
    <message>
        <source>温度个数</source>
        <translation>Temp num</translation>
    </message>
    <message>
        <source>短路电流</source>
        <translation>short current</translation>
    </message>
    <message>
        <source>短路延时档位</source>
        <translation>Short delay</translation>
    </message>
    <message>
        <source>容量算法配置</source>
        <translation>Capacity algorithm</translation>
    </message>
    <message>
        <source>功能配置</source>
        <translation>Function Config</translation>
    </message>
</context>
<context>
    <name>Window_XNCS</name>
    <message>
        <source>单体过压</source>
        <translation>Cell Overvoltage</translation>
    </message>
    <message>
        <source>单体欠压</source>
        <translation>Cell Undervoltage</translation>
    </message>
    <message>
        <source>总压过压</source>
        <translation>Battery Overvoltage</translation>
    </message>
    <message>
        <source>总压欠压</source>
        <translation>Battery Undervoltage</translation>
    </message>
    <message>
        <source>充电过流</source>
        <translation>Charge Over Current</translation>
    </message>
    <message>
        <source>充电过流2</source>
        <translation>CHG Over Current 2</translation>
    </message>
    <message>
        <source>放电过流</source>
        <translation>Discharge Over Current</translation>
    </message>
    <message>
        <source>放电过流2</source>
        <translation>Discharge Over Current 2</translation>
    </message>
    <message>
        <source>充电高温</source>
        <translation>Charge Over Temperature</translation>
    </message>
    <message>
        <source>充电低温</source>
        <translation>Charge Low Temperature</translation>
    </message>
    <message>
        <source>放电高温</source>
        <translation>Discharge Over Temperature</translation>
    </message>
    <message>
        <source>放电低温</source>
        <translation>Discharge Under Temperature</translation>
    </message>
    <message>
        <source>MOS高温</source>
        <translation>MOS Over Temperature</translation>
    </message>
    <message>
        <source>环境高温</source>
        <translation>Ambient Over Temperature</translation>
    </message>
    <message>
        <source>环境低温</source>
        <translation>Ambient Under Temperature</translation>
    </message>
    <message>
        <source>温差过大</source>
        <translation>Temperature Over Difference</translation>
    </message>
    <message>
        <source>压差过大</source>
        <translation>Voltage Different Over</translation>
    </message>
    <message>
        <source>SOC过低</source>
        <translation>SOC Low</translation>
    </message>
    <message>
        <source>单体过压告警值</source>
        <translation>Cell OV alarm value</translation>
    </message>
    <message>
        <source>单体过压告警恢复值</source>
        <translation>Cell OV Alarm Release</translation>
    </message>
    <message>
        <source>单体过压告警延时</source>
        <translation>Cell OV Alarm Delay</translation>
    </message>
    <message>
        <source>单体过压保护值</source>
        <translation>Cell OV Protect</translation>
    </message>
    <message>
        <source>单体过压保护恢复值</source>
        <translation>Cell OV Protect Release</translation>
    </message>
    <message>
        <source>单体过压保护延时</source>
        <translation>Cell OV Protect Delay</translation>
    </message>
    <message>
        <source>单体欠压告警值</source>
        <translation>Cell UV Alarm</translation>
    </message>
    <message>
        <source>单体欠压告警恢复值</source>
        <translation>Cell UV Alarm Release</translation>
    </message>
    <message>
        <source>单体欠压告警延时</source>
        <translation>Cell UV Alarm Delay</translation>
    </message>
    <message>
        <source>单体欠压保护值</source>
        <translation>Cell UV Protect</translation>
    </message>
    <message>
        <source>单体欠压保护恢复值</source>
        <translation>Cell UV Protect Release</translation>
    </message>
    <message>
        <source>单体欠压保护延时</source>
        <translation>Cell UV Protect Delay</translation>
    </message>
    <message>
        <source>总压过压告警值</source>
        <translation>Batt OV Alarm</translation>
    </message>
    <message>
        <source>总压过压告警恢复值</source>
        <translation>Batt OV Alarm Release</translation>
    </message>
    <message>
        <source>总压过压告警延时</source>
        <translation>Batt OV Alarm Delay</translation>
    </message>
    <message>
        <source>总压过压保护值</source>
        <translation>Batt OV Protect</translation>
    </message>
    <message>
        <source>总压过压保护恢复值</source>
        <translation>Batt OV Protect Release</translation>
    </message>
    <message>
        <source>总压过压保护延时</source>
        <translation>Batt OV Protect Delay</translation>
    </message>
    <message>
        <source>总压欠压告警值</source>
        <translation>Batt UV Alarm</translation>
    </message>
    <message>
        <source>总压欠压告警恢复值</source>
        <translation>Batt UV Alarm Release</translation>
    </message>
    <message>
        <source>总压欠压告警延时</source>
        <translation>Batt UV Alarm Delay</translation>
    </message>
    <message>
        <source>总压欠压保护值</source>
        <translation>Batt UV Protect</translation>
    </message>
    <message>
        <source>总压欠压保护恢复值</source>
        <translation>Batt UV Protect Release</translation>
    </message>
    <message>
        <source>总压欠压保护延时</source>
        <translation>Batt UV Protect Delay</translation>
    </message>
    <message>
        <source>充电过流告警值</source>
        <translation>CHG OC Alarm</translation>
    </message>
    <message>
        <source>充电过流告警恢复值</source>
        <translation>CHG OC Alarm Release</translation>
    </message>
    <message>
        <source>充电过流告警延时</source>
        <translation>CHG OC Alarm Delay</translation>
    </message>
    <message>
        <source>充电过流保护值</source>
        <translation>CHG OC Protect</translation>
    </message>
    <message>
        <source>充电过流保护延时</source>
        <translation>CHG OC Protect Delay</translation>
    </message>
    <message>
        <source>充电过流恢复延时</source>
        <translation>CHG OC Release Delay</translation>
    </message>
    <message>
        <source>充电过流锁定次数</source>
        <translation>CHG OC Lock Times</translation>
    </message>
    <message>
        <source>充电过流2保护值</source>
        <translation>CHG OC2 Protect</translation>
    </message>
    <message>
        <source>充电过流2保护延时</source>
        <translation>CHG OC2 Protect Delay</translation>
    </message>
    <message>
        <source>充电过流2恢复延时</source>
        <translation>CHG OC2 Release Delay</translation>
    </message>
    <message>
        <source>放电过流告警值</source>
        <translation>DSG OC Alarm</translation>
    </message>
    <message>
        <source>放电过流告警恢复值</source>
        <translation>DSG OC Alarm Release</translation>
    </message>
    <message>
        <source>放电过流告警延时</source>
        <translation>DSG OC Alarm Delay</translation>
    </message>
    <message>
        <source>放电过流保护值</source>
        <translation>DSG OC Protect</translation>
    </message>
    <message>
        <source>放电过流保护延时</source>
        <translation>DSG OC Protect Delay</translation>
    </message>
    <message>
        <source>放电过流恢复延时</source>
        <translation>DSG OC Release Delay</translation>
    </message>
    <message>
        <source>放电过流锁定次数</source>
        <translation>DSG OC Lock Times</translation>
    </message>
    <message>
        <source>放电过流2保护值</source>
        <translation>DSG OC2 Protect</translation>
    </message>
    <message>
        <source>放电过流2保护延时</source>
        <translation>DSG OC2 Protect Delay</translation>
    </message>
    <message>
        <source>放电过流2恢复延时</source>
        <translation>DSG OC2 Release Delay</translation>
    </message>
    <message>
        <source>充电高温告警值</source>
        <translation>CHG OT Alarm</translation>
    </message>
    <message>
        <source>充电高温告警恢复值</source>
        <translation>CHG OT Alarm Release</translation>
    </message>
    <message>
        <source>充电高温告警延时</source>
        <translation>CHG OT Alarm Delay</translation>
    </message>
    <message>
        <source>充电高温保护值</source>
        <translation>CHG OT Protect</translation>
    </message>
    <message>
        <source>充电高温保护恢复值</source>
        <translation>CHG OT Protect Release</translation>
    </message>
    <message>
        <source>充电高温保护延时</source>
        <translation>CHG OT Protect Delay</translation>
    </message>
    <message>
        <source>充电低温告警值</source>
        <translation>CHG UT Alarm</translation>
    </message>
    <message>
        <source>充电低温告警恢复值</source>
        <translation>CHG UT ALarm Release</translation>
    </message>
    <message>
        <source>充电低温告警延时</source>
        <translation>CHG UT Alarm Delay</translation>
    </message>
    <message>
        <source>充电低温保护值</source>
        <translation>CHG UT Protect</translation>
    </message>
    <message>
        <source>充电低温保护恢复值</source>
        <translation>CHG UT Protect Release</translation>
    </message>
    <message>
        <source>充电低温保护延时</source>
        <translation>CHG UT Protect Delay</translation>
    </message>
    <message>
        <source>放电高温告警值</source>
        <translation>DSG OT ALarm</translation>
    </message>
    <message>
        <source>放电高温告警恢复值</source>
        <translation>DSG OT Alarm Release</translation>
    </message>
    <message>
        <source>放电高温告警延时</source>
        <translation>DSG OT Alarm Delay</translation>
    </message>
    <message>
        <source>放电高温保护值</source>
        <translation>DSG OT Protect</translation>
    </message>
    <message>
        <source>放电高温保护恢复值</source>
        <translation>DSG OT Protect Release</translation>
    </message>
    <message>
        <source>放电高温保护延时</source>
        <translation>DSG OT Protect Delay</translation>
    </message>
    <message>
        <source>放电低温告警值</source>
        <translation>DSG UT Alarm</translation>
    </message>
    <message>
        <source>放电低温告警恢复值</source>
        <translation>DSG UT ALarm Release</translation>
    </message>
    <message>
        <source>放电低温告警延时</source>
        <translation>DSG UT Alarm Delay</translation>
    </message>
    <message>
        <source>放电低温保护值</source>
        <translation>DSG UT Protect</translation>
    </message>
    <message>
        <source>放电低温保护恢复值</source>
        <translation>DSG UT Protect Release</translation>
    </message>
    <message>
        <source>放电低温保护延时</source>
        <translation>DSG UT Protect Delay</translation>
    </message>
    <message>
        <source>MOS高温告警值</source>
        <translation>MOS OT Alarm</translation>
    </message>
    <message>
        <source>MOS高温告警恢复值</source>
        <translation>MOS OT Alarm Release</translation>
    </message>
    <message>
        <source>MOS高温告警延时</source>
        <translation>MOS OT Alarm Delay</translation>
    </message>
    <message>
        <source>MOS高温保护值</source>
        <translation>MOS OT Protect</translation>
    </message>
    <message>
        <source>MOS高温保护恢复值</source>
        <translation>MOS OT Protect Release</translation>
    </message>
    <message>
        <source>MOS高温保护延时</source>
        <translation>MOS OT Protect Delay</translation>
    </message>
    <message>
        <source>环境高温告警值</source>
        <translation>Ambient OT Alarm</translation>
    </message>
    <message>
        <source>环境高温告警恢复值</source>
        <translation>Ambient OT Alarm Release</translation>
    </message>
    <message>
        <source>环境高温告警延时</source>
        <translation>Ambient OT Alarm Delay</translation>
    </message>
    <message>
        <source>环境高温保护值</source>
        <translation>Ambient OT Protect</translation>
    </message>
    <message>
        <source>环境高温保护恢复值</source>
        <translation>Ambient OT Protect Release</translation>
    </message>
    <message>
        <source>环境高温保护延时</source>
        <translation>Ambient OT Protect Delay</translation>
    </message>
    <message>
        <source>环境低温告警值</source>
        <translation>Ambient UT Alarm</translation>
    </message>
    <message>
        <source>环境低温告警恢复值</source>
        <translation>Ambient UT Alarm Release</translation>
    </message>
    <message>
        <source>环境低温告警延时</source>
        <translation>Ambient UT Alarm Delay</translation>
    </message>
    <message>
        <source>环境低温保护值</source>
        <translation>Ambient UT Protect</translation>
    </message>
    <message>
        <source>环境低温保护恢复值</source>
        <translation>Ambient UT Protect Release</translation>
    </message>
    <message>
        <source>环境低温保护延时</source>
        <translation>Ambient UT Protect Delay</translation>
    </message>
    <message>
        <source>温差过大告警值</source>
        <translation>Temp Diff Alarm</translation>
    </message>
    <message>
        <source>温差过大告警恢复值</source>
        <translation>Temp Diff Alarm Release</translation>
    </message>
    <message>
        <source>温差过大告警延时</source>
        <translation>Temp Diff Alarm Delay</translation>
    </message>
    <message>
        <source>温差过大保护值</source>
        <translation>Temp Diff Protect </translation>
    </message>
    <message>
        <source>温差过大保护恢复值</source>
        <translation>Temp Diff Protect Release</translation>
    </message>
    <message>
        <source>温差过大保护延时</source>
        <translation>Temp Diff Protect Delay</translation>
    </message>
    <message>
        <source>压差过大告警值</source>
        <translation>Volt Diff Alarm</translation>
    </message>
    <message>
        <source>压差过大告警恢复值</source>
        <translation>Volt Diff Alarm Release</translation>
    </message>
    <message>
        <source>压差过大告警延时</source>
        <translation>Volt Diff Alarm Delay</translation>
    </message>
    <message>
        <source>压差过大保护值</source>
        <translation>Volt Diff Protect</translation>
    </message>
    <message>
        <source>压差过大保护恢复值</source>
        <translation>Volt Diff Protect Release</translation>
    </message>
    <message>
        <source>压差过大保护延时</source>
        <translation>Volt Diff Protect Delay</translation>
    </message>
    <message>
        <source>SOC过低告警值</source>
        <translation>SOC Low Alarm</translation>
    </message>
    <message>
        <source>SOC过低告警恢复值</source>
        <translation>SOC Low Alaram Release</translation>
    </message>
    <message>
        <source>SOC过低告警延时</source>
        <translation>SOC Low Alarm Delay</translation>
    </message>
    <message>
        <source>次</source>
        <translation> </translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>写入告警保护参数</source>
        <translation>Write Protect Paramter</translation>
    </message>
    <message>
        <source>读取告警保护参数</source>
        <translation>Read Paramter</translation>
    </message>
    <message>
        <source>串口被占用</source>
        <translation>The serial port is occupied.</translation>
    </message>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>℃</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SOC过低保护值</source>
        <translation>SOC Low Protect</translation>
    </message>
    <message>
        <source>SOC过低保护恢复值</source>
        <translation>SOC Low Protect Release</translation>
    </message>
    <message>
        <source>SOC过低保护延时</source>
        <translation>SOC Low Protect Delay</translation>
    </message>
</context>
<context>
    <name>Window_XTCS</name>
    <message>
        <source>次</source>
        <translation>Times</translation>
    </message>
    <message>
        <source>次/%1</source>
        <translation> </translation>
    </message>
    <message>
        <source>串</source>
        <translation>S</translation>
    </message>
    <message>
        <source>年</source>
        <translation>-</translation>
    </message>
    <message>
        <source>月</source>
        <translation>-</translation>
    </message>
    <message>
        <source>日</source>
        <translation> </translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>逆变器相关参数</source>
        <translation>Inverter Parameter</translation>
    </message>
    <message>
        <source>485协议</source>
        <translation>RS485 Protocol</translation>
    </message>
    <message>
        <source>Can协议</source>
        <translation>CAN Protocol</translation>
    </message>
    <message>
        <source>充电需求电压</source>
        <translation>MAX CHG CV</translation>
    </message>
    <message>
        <source>充电需求电流</source>
        <translation>MAX CHG CC</translation>
    </message>
    <message>
        <source>放电需求电压</source>
        <translation>MIN DSG DV</translation>
    </message>
    <message>
        <source>放电需求电流</source>
        <translation>MAX DSG CC</translation>
    </message>
    <message>
        <source>功能配置</source>
        <translation>Function Config</translation>
    </message>
    <message>
        <source>加热功能</source>
        <translation>Hot Paramter</translation>
    </message>
    <message>
        <source>蜂鸣器功能</source>
        <translation>Buzzer</translation>
    </message>
    <message>
        <source>防盗功能</source>
        <translation>Anti Theft</translation>
    </message>
    <message>
        <source>定位功能</source>
        <translation>GPS</translation>
    </message>
    <message>
        <source>4位SOC</source>
        <translation>SOC-N4</translation>
    </message>
    <message>
        <source>扩展灯板</source>
        <translation>EXT-N6</translation>
    </message>
    <message>
        <source>预留3</source>
        <translation>Func 03</translation>
    </message>
    <message>
        <source>预留4</source>
        <translation>Func 04</translation>
    </message>
    <message>
        <source>容量算法配置</source>
        <translation>Capacity algorithm</translation>
    </message>
    <message>
        <source>容量不学习</source>
        <translation>Capacity not standy</translation>
    </message>
    <message>
        <source>屏蔽SOC曲线</source>
        <translation>Close SOC Trace</translation>
    </message>
    <message>
        <source>预留1</source>
        <translation>Func 01</translation>
    </message>
    <message>
        <source>预留2</source>
        <translation>Func 02</translation>
    </message>
    <message>
        <source>均衡参数</source>
        <translation>Banlance</translation>
    </message>
    <message>
        <source>均衡模式</source>
        <translation>Balance Mode</translation>
    </message>
    <message>
        <source>BMS软件地址</source>
        <translation>Soft Addr</translation>
    </message>
    <message>
        <source>均衡开启电压</source>
        <translation>Balance Open Vlot</translation>
    </message>
    <message>
        <source>均衡开启压差</source>
        <translation>Banlance Open VDiff</translation>
    </message>
    <message>
        <source>SOH参数</source>
        <translation>SOH Parameter</translation>
    </message>
    <message>
        <source>循环次数</source>
        <translation>Cycle-Index</translation>
    </message>
    <message>
        <source>循环系数</source>
        <translation>Cycle Coeff</translation>
    </message>
    <message>
        <source>循环衰减系数</source>
        <translation>Cycle Damping Factor</translation>
    </message>
    <message>
        <source>PACK序列号</source>
        <translation>Pack SN Code</translation>
    </message>
    <message>
        <source>BMS SN码</source>
        <translation>BMS SN Code</translation>
    </message>
    <message>
        <source>PACK SN码</source>
        <translation>SN Code</translation>
    </message>
    <message>
        <source>BarCode码</source>
        <translation>Bar Code</translation>
    </message>
    <message>
        <source>BMS出厂日期</source>
        <translation>BMS MFG</translation>
    </message>
    <message>
        <source>Pack出厂日期</source>
        <translation>PACK MFG</translation>
    </message>
    <message>
        <source>SOC参数(容量参数)</source>
        <translation>SOC Parameter</translation>
    </message>
    <message>
        <source>标称容量</source>
        <translation>Rated Capacity</translation>
    </message>
    <message>
        <source>满充容量</source>
        <translation>Full Capacity</translation>
    </message>
    <message>
        <source>剩余容量</source>
        <translation>Remain Capacity</translation>
    </message>
    <message>
        <source>累计充电容量</source>
        <translation>Total CHG Ah</translation>
    </message>
    <message>
        <source>累计放电容量</source>
        <translation>Total DSG Ah</translation>
    </message>
    <message>
        <source>满充电校准电压</source>
        <translation>Full CHG Voltage</translation>
    </message>
    <message>
        <source>满充电校准电流</source>
        <translation>Full CHG Current</translation>
    </message>
    <message>
        <source>待机休眠参数</source>
        <translation>Idle Sleep Parameter</translation>
    </message>
    <message>
        <source>待机休眠电压</source>
        <translation>Sleep Voltage</translation>
    </message>
    <message>
        <source>待机休眠延时</source>
        <translation>Sleep Delay Time</translation>
    </message>
    <message>
        <source>待机休眠电流</source>
        <translation>Sleep Current</translation>
    </message>
    <message>
        <source>静态休眠延时</source>
        <translation>IDLE Sleep</translation>
    </message>
    <message>
        <source>热管理参数</source>
        <translation>Thermal Management Parameter</translation>
    </message>
    <message>
        <source>加热开启温度</source>
        <translation>Hot Start Temp</translation>
    </message>
    <message>
        <source>加热停止温度</source>
        <translation>Hot Stop Temp</translation>
    </message>
    <message>
        <source>OCV参数</source>
        <translation>OCV parameter</translation>
    </message>
    <message>
        <source>OCV校准电压1</source>
        <translation>OCV Volt01</translation>
    </message>
    <message>
        <source>OCV校准SOC1</source>
        <translation>OCV SOC01</translation>
    </message>
    <message>
        <source>OCV校准电压2</source>
        <translation>OCV Volt02</translation>
    </message>
    <message>
        <source>OCV校准SOC2</source>
        <translation>OCV SOC02</translation>
    </message>
    <message>
        <source>OCV校准电压3</source>
        <translation>OCV Volt03</translation>
    </message>
    <message>
        <source>OCV校准SOC3</source>
        <translation>OCV SOC03</translation>
    </message>
    <message>
        <source>OCV校准电压4</source>
        <translation>OCV Volt04</translation>
    </message>
    <message>
        <source>OCV校准SOC4</source>
        <translation>OCV SOC04</translation>
    </message>
    <message>
        <source>高级配置参数</source>
        <translation>Configuration Parameter</translation>
    </message>
    <message>
        <source>电池串数</source>
        <translation>Cell Num</translation>
    </message>
    <message>
        <source>温度个数</source>
        <translation>Temp num</translation>
    </message>
    <message>
        <source>短路电流</source>
        <translation>short current</translation>
    </message>
    <message>
        <source>采样电阻系数</source>
        <translation>Sample Res</translation>
    </message>
    <message>
        <source>短路延时档位</source>
        <translation>Short delay</translation>
    </message>
    <message>
        <source>BMS运行功耗</source>
        <translation>BMS Run consumption</translation>
    </message>
    <message>
        <source>485波特率</source>
        <translation>485 Baud</translation>
    </message>
    <message>
        <source>Can波特率</source>
        <translation>Can Baud</translation>
    </message>
    <message>
        <source>电池类型</source>
        <translation>Battery Type</translation>
    </message>
    <message>
        <source>电池厂商</source>
        <translation>Bat Manufacturer</translation>
    </message>
    <message>
        <source>读取参数</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>派能</source>
        <translation>PYLON</translation>
    </message>
    <message>
        <source>古瑞瓦特</source>
        <translation>GROWATT</translation>
    </message>
    <message>
        <source>日月元</source>
        <translation>VOLTRONIC</translation>
    </message>
    <message>
        <source>鹏程</source>
        <translation>LXP</translation>
    </message>
    <message>
        <source>德业</source>
        <translation>DEYE</translation>
    </message>
    <message>
        <source>英威腾</source>
        <translation>INVT</translation>
    </message>
    <message>
        <source>硕日</source>
        <translation>SRNE</translation>
    </message>
    <message>
        <source>沛城</source>
        <translation>PACE</translation>
    </message>
    <message>
        <source>汇能精电</source>
        <translation>HNJD</translation>
    </message>
    <message>
        <source>三科</source>
        <translation>SAKO</translation>
    </message>
    <message>
        <source>扩展协议6</source>
        <translation>EXT-06</translation>
    </message>
    <message>
        <source>扩展协议7</source>
        <translation>EXT-07</translation>
    </message>
    <message>
        <source>扩展协议8</source>
        <translation>EXT-08</translation>
    </message>
    <message>
        <source>扩展协议9</source>
        <translation>EXT-09</translation>
    </message>
    <message>
        <source>固德威</source>
        <translation>GOODWE</translation>
    </message>
    <message>
        <source>首航</source>
        <translation>SOFOR</translation>
    </message>
    <message>
        <source>维克创</source>
        <translation>VICTRON</translation>
    </message>
    <message>
        <source>锦浪</source>
        <translation>GINLONG</translation>
    </message>
    <message>
        <source>艾斯玛</source>
        <translation>SMA</translation>
    </message>
    <message>
        <source>南京欧陆</source>
        <translation>VMII</translation>
    </message>
    <message>
        <source>索瑞德</source>
        <translation>SOROUPS</translation>
    </message>
    <message>
        <source>美世乐</source>
        <translation>MUST</translation>
    </message>
    <message>
        <source>爱士维</source>
        <translation>AISWEI</translation>
    </message>
    <message>
        <source>充电均衡</source>
        <translation>Charging</translation>
    </message>
    <message>
        <source>静态均衡</source>
        <translation>IDLE</translation>
    </message>
    <message>
        <source>铁锂</source>
        <translation>LiFePO4</translation>
    </message>
    <message>
        <source>三元</source>
        <translation>LPF</translation>
    </message>
    <message>
        <source>串口被占用</source>
        <translation>The serial port is occupied.</translation>
    </message>
    <message>
        <source>设置PACK参数</source>
        <translation>Set PACK Parameter</translation>
    </message>
    <message>
        <source>设置容量参数</source>
        <translation>Setting capacity Parameter</translation>
    </message>
    <message>
        <source>读取PACK参数</source>
        <translation>Read PACK parameters</translation>
    </message>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SOH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>个</source>
        <translation>pcs</translation>
    </message>
    <message>
        <source>A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mΩ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>uS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>9600</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>19200</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>38400</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>115200</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>other</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>500K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>100K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>125K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>250K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firm1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firm2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firm3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IY-Power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SOC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ah</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>℃</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>min</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>b_UpgradeApp</name>
    <message>
        <source>检测更新</source>
        <translation>Detection update</translation>
    </message>
    <message>
        <source>当前版本已是最新版本</source>
        <translation>The current version is the latest version</translation>
    </message>
    <message>
        <source>上位机最新版本：</source>
        <translation>PC latest version:</translation>
    </message>
    <message>
        <source>立即下载</source>
        <translation>Download now</translation>
    </message>
    <message>
        <source>继续↪</source>
        <translation>Continue ↪</translation>
    </message>
    <message>
        <source>更新服务器的应答不是版本信息</source>
        <translation>The update server's answer holds no version information</translation>
    </message>
    <message>
        <source>更新服务器给出的程序文件名无效</source>
        <translation>The update server gave an invalid program file name</translation>
    </message>
    <message>
        <source>更新服务器的应答超过%1KB</source>
        <translation>The update server's answer is larger than %1KB</translation>
    </message>
    <message>
        <source>更新服务器未在%1秒内答完</source>
        <translation>The update server did not finish answering within %1 s</translation>
    </message>
    <message>
        <source>无法从更新服务器获取版本信息：%1</source>
        <translation>Cannot get the version information from the update server: %1</translation>
    </message>
    <message>
        <source>正在下载新版本，请等待下载结束</source>
        <translation>A new version is being downloaded: please wait until the download has ended</translation>
    </message>
</context>
<context>
    <name>mtr</name>
    <message>
        <source>单体过压保护</source>
        <translation>Cell over voltage</translation>
    </message>
    <message>
        <source>单体欠压保护</source>
        <translation>Cell under voltage</translation>
    </message>
    <message>
        <source>放电过流保护</source>
        <translation>Dsg OC</translation>
    </message>
    <message>
        <source>二级过流保护</source>
        <translation>Dsg OC2</translation>
    </message>
    <message>
        <source>充电过流保护</source>
        <translation>Chg OC</translation>
    </message>
    <message>
        <source>输出短路保护</source>
        <translation>SC</translation>
    </message>
    <message>
        <source>总压欠压保护</source>
        <translation>Pack under voltage</translation>
    </message>
    <message>
        <source>总压过压保护</source>
        <translation>Pack over voltage</translation>
    </message>
    <message>
        <source>充电低温保护</source>
        <translation>Under charge temp</translation>
    </message>
    <message>
        <source>充电过温保护</source>
        <translation>Over charge temp</translation>
    </message>
    <message>
        <source>放电低温保护</source>
        <translation>Under Discharge temp</translation>
    </message>
    <message>
        <source>放电过温保护</source>
        <translation>Over Discharge temp</translation>
    </message>
    <message>
        <source>MOS温度保护</source>
        <translation>Over MOS temp</translation>
    </message>
    <message>
        <source>单体过压告警</source>
        <translation>Cell overvoltage Alarm</translation>
    </message>
    <message>
        <source>单体欠压告警</source>
        <translation>Cell Undervoltage Alarm</translation>
    </message>
    <message>
        <source>放电过流告警</source>
        <translation>Discharge overcurrent alarm</translation>
    </message>
    <message>
        <source>充电过流告警</source>
        <translation>Charge overcurrent alarm</translation>
    </message>
    <message>
        <source>总压过压告警</source>
        <translation>Total voltage Overvoltage alarm</translation>
    </message>
    <message>
        <source>总压低压告警</source>
        <translation>Total voltage Low voltage Alarm</translation>
    </message>
    <message>
        <source>充电高温告警</source>
        <translation>Charge High temperature Alarm</translation>
    </message>
    <message>
        <source>充电低温告警</source>
        <translation>Charge low temperature alarm</translation>
    </message>
    <message>
        <source>放电高温告警</source>
        <translation>Discharge high Temperature Alarm</translation>
    </message>
    <message>
        <source>放电低温告警</source>
        <translation>Discharge Low Temperature alarm</translation>
    </message>
    <message>
        <source>MOS温度告警</source>
        <translation>MOS Temperature Alarm</translation>
    </message>
    <message>
        <source>SOC告警</source>
        <translation>SOC Alarm</translation>
    </message>
    <message>
        <source>放电FET</source>
        <translation>Dsg FET</translation>
    </message>
    <message>
        <source>充电FET</source>
        <translation>Chg FET</translation>
    </message>
    <message>
        <source>放电状态</source>
        <translation>Dsg state</translation>
    </message>
    <message>
        <source>充电状态</source>
        <translation>Chg state</translation>
    </message>
    <message>
        <source>单体过压</source>
        <translation>Cell overvoltage</translation>
    </message>
    <message>
        <source>单体欠压</source>
        <translation>Cell undervoltage</translation>
    </message>
    <message>
        <source>总压过压</source>
        <translation>Total overvoltage</translation>
    </message>
    <message>
        <source>总压欠压</source>
        <translation>Total Undervoltage</translation>
    </message>
    <message>
        <source>充电过流1</source>
        <translation>Charge overcurrent 1</translation>
    </message>
    <message>
        <source>充电过流2</source>
        <translation>Charge overcurrent 2</translation>
    </message>
    <message>
        <source>放电过流1</source>
        <translation>discharge overcurrent 1</translation>
    </message>
    <message>
        <source>放电过流2</source>
        <translation>Discharge overcurrent 2</translation>
    </message>
    <message>
        <source>充电高温</source>
        <translation>charge high temperature</translation>
    </message>
    <message>
        <source>充电低温</source>
        <translation>charge low temperature</translation>
    </message>
    <message>
        <source>放电高温</source>
        <translation>Discharge high Temperature</translation>
    </message>
    <message>
        <source>放电低温</source>
        <translation>Discharge low temperature</translation>
    </message>
    <message>
        <source>MOS高温</source>
        <translation>MOS high Temperature</translation>
    </message>
    <message>
        <source>环境高温</source>
        <translation>Ambient high Temperature</translation>
    </message>
    <message>
        <source>环境低温</source>
        <translation>Ambient low Temperature</translation>
    </message>
    <message>
        <source>压差过大</source>
        <translation>Pressure difference is too large</translation>
    </message>
    <message>
        <source>温差过大</source>
        <translation>temperature difference is too large</translation>
    </message>
    <message>
        <source>SOC过低</source>
        <translation>SOC is too low</translation>
    </message>
    <message>
        <source>短路保护</source>
        <translation>short circuit protection</translation>
    </message>
    <message>
        <source>单体掉线</source>
        <translation>Monomer offline</translation>
    </message>
    <message>
        <source>温度掉线</source>
        <translation>Temperature drop</translation>
    </message>
    <message>
        <source>充电MOS故障</source>
        <translation>Charge MOS Fault</translation>
    </message>
    <message>
        <source>放电MOS故障</source>
        <translation>Discharge MOS fault</translation>
    </message>
    <message>
        <source>限流异常</source>
        <translation>Current limiting anomaly</translation>
    </message>
    <message>
        <source>气溶胶故障</source>
        <translation>Aerosol Fault</translation>
    </message>
    <message>
        <source>满充保护</source>
        <translation>Full Charge Protection</translation>
    </message>
    <message>
        <source>AFE通讯异常</source>
        <translation>Abnormal AFE communication</translation>
    </message>
    <message>
        <source>反接保护</source>
        <translation>Reverse protection</translation>
    </message>
    <message>
        <source>通信防盗锁定</source>
        <translation>Communication anti-theft lock</translation>
    </message>
    <message>
        <source>陀螺仪防盗锁定</source>
        <translation>Gyroscope anti-theft lock</translation>
    </message>
    <message>
        <source>充电过流锁定</source>
        <translation>Charge overcurrent lock</translation>
    </message>
    <message>
        <source>放电过流锁定</source>
        <translation>Discharge overcurrent lock</translation>
    </message>
    <message>
        <source>充电过流</source>
        <translation>Charge overcurrent</translation>
    </message>
    <message>
        <source>放电过流</source>
        <translation>Discharge overcurrent</translation>
    </message>
    <message>
        <source>EEP故障</source>
        <translation>EEP fault</translation>
    </message>
    <message>
        <source>RTC异常</source>
        <translation>RTC Abnormal</translation>
    </message>
    <message>
        <source>电池满电</source>
        <translation>Battery full</translation>
    </message>
    <message>
        <source>系统启动</source>
        <translation>System startup</translation>
    </message>
    <message>
        <source>进入充电状态</source>
        <translation>Enter the state of charge</translation>
    </message>
    <message>
        <source>进入放电状态</source>
        <translation>Enter discharge state</translation>
    </message>
    <message>
        <source>时钟异常</source>
        <translation>Clock exception</translation>
    </message>
    <message>
        <source>定时存储</source>
        <translation>Timed storage</translation>
    </message>
    <message>
        <source>欠压休眠</source>
        <translation>Under voltage sleep</translation>
    </message>
    <message>
        <source>命令休眠</source>
        <translation>Command sleep</translation>
    </message>
    <message>
        <source>满充校准</source>
        <translation>Full charge calibration</translation>
    </message>
    <message>
        <source>进入限流</source>
        <translation>Entry limit</translation>
    </message>
    <message>
        <source>看门狗溢出事件</source>
        <translation>The watchdog overflow event</translation>
    </message>
    <message>
        <source>总压欠压告警</source>
        <translation>Total voltage Undervoltage alarm</translation>
    </message>
    <message>
        <source>环境高温告警</source>
        <translation>Ambient high temperature alarm</translation>
    </message>
    <message>
        <source>MOS高温告警</source>
        <translation>MOS High temperature Alarm</translation>
    </message>
    <message>
        <source>压差过大告警</source>
        <translation>The pressure difference is too large</translation>
    </message>
    <message>
        <source>温差过大告警</source>
        <translation>Large temperature difference alarm</translation>
    </message>
    <message>
        <source>环境低温告警</source>
        <translation>Ambient low temperature alarm</translation>
    </message>
    <message>
        <source>充电过流2保护</source>
        <translation>Charge overcurrent 2 protection</translation>
    </message>
    <message>
        <source>放电过流2保护</source>
        <translation>Discharge overcurrent 2 protection</translation>
    </message>
    <message>
        <source>充电高温保护</source>
        <translation>Charging high temperature protection</translation>
    </message>
    <message>
        <source>放电高温保护</source>
        <translation>Discharge high temperature protection</translation>
    </message>
    <message>
        <source>环境高温保护</source>
        <translation>Environmental high temperature protection</translation>
    </message>
    <message>
        <source>环境低温保护</source>
        <translation>Environmental low temperature protection</translation>
    </message>
    <message>
        <source>MOS高温保护</source>
        <translation>MOS high temperature protection</translation>
    </message>
    <message>
        <source>压差过大保护</source>
        <translation>Excessive pressure difference protection</translation>
    </message>
    <message>
        <source>温差过大保护</source>
        <translation>Overtemperature protection</translation>
    </message>
    <message>
        <source>单体掉线故障</source>
        <translation>The unit is offline. Procedure</translation>
    </message>
    <message>
        <source>温度掉线故障</source>
        <translation>The temperature is offline. Procedure</translation>
    </message>
    <message>
        <source>AFE通信故障</source>
        <translation>The AFE communication is faulty</translation>
    </message>
    <message>
        <source>短路锁定</source>
        <translation>Short-circuit locking</translation>
    </message>
    <message>
        <source>充电过流尝试</source>
        <translation>Charge overcurrent attempt</translation>
    </message>
    <message>
        <source>放电过流尝试</source>
        <translation>Discharge overcurrent attempt</translation>
    </message>
    <message>
        <source>短路保护尝试</source>
        <translation>Short-circuit protection attempt</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>电压</source>
        <translation>Voltage</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>Units</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>温度</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>当前时间</source>
        <translation>time</translation>
    </message>
    <message>
        <source>BMS地址</source>
        <translation>PACK Addr</translation>
    </message>
    <message>
        <source>总电压(V)</source>
        <translation>PACK Volt (V)</translation>
    </message>
    <message>
        <source>总电流(A)</source>
        <translation>Current(A)</translation>
    </message>
    <message>
        <source>SOC(%)</source>
        <translation>SOC (%)</translation>
    </message>
    <message>
        <source>SOH(%)</source>
        <translation>SOH(%)</translation>
    </message>
    <message>
        <source>保护信息</source>
        <translation>Protect Status</translation>
    </message>
    <message>
        <source>告警信息</source>
        <translation>Alarm Status</translation>
    </message>
    <message>
        <source>MOS状态</source>
        <translation>MOS State</translation>
    </message>
    <message>
        <source>剩余容量(AH)</source>
        <translation>Real Capacity(Ah)</translation>
    </message>
    <message>
        <source>满充容量(AH)</source>
        <translation>Full Capacity(Ah)</translation>
    </message>
    <message>
        <source>标称容量(AH)</source>
        <translation>Std Capacity(Ah)</translation>
    </message>
    <message>
        <source>MOS温度(℃)</source>
        <translation>MOS Temp(℃)</translation>
    </message>
    <message>
        <source>环境温度(℃)</source>
        <translation>Ambient Temp(℃)</translation>
    </message>
    <message>
        <source>充放电状态</source>
        <translation>PACK Status</translation>
    </message>
    <message>
        <source>信号状态</source>
        <translation>Sign State</translation>
    </message>
    <message>
        <source>循环次数</source>
        <translation>Cycle</translation>
    </message>
    <message>
        <source>压差(mV)</source>
        <translation>Volt Diff(mV)</translation>
    </message>
    <message>
        <source>平均电压(mV)</source>
        <translation>Avg Volt(mV)</translation>
    </message>
    <message>
        <source>最高单体序号</source>
        <translation>MAX Cell No.</translation>
    </message>
    <message>
        <source>最高单体电压(mV)</source>
        <translation>MAX Cell Volt(mV)</translation>
    </message>
    <message>
        <source>最低单体序号</source>
        <translation>MIN Cell No.</translation>
    </message>
    <message>
        <source>最低单体电压(mV)</source>
        <translation>MIN Cell Volt(mV)</translation>
    </message>
    <message>
        <source>温差(℃)</source>
        <translation>Temp Diff(℃)</translation>
    </message>
    <message>
        <source>最高温度序号</source>
        <translation>MAX Temp No.</translation>
    </message>
    <message>
        <source>最高温度(℃)</source>
        <translation>MAX Temp Val(℃)</translation>
    </message>
    <message>
        <source>最低温度序号</source>
        <translation>MIN Temp No.</translation>
    </message>
    <message>
        <source>最低温度(℃)</source>
        <translation>MIN Temp Val(℃)</translation>
    </message>
    <message>
        <source>单体个数</source>
        <translation>Cell Num</translation>
    </message>
    <message>
        <source>单体1(mV)</source>
        <translation>Cell1(mV)</translation>
    </message>
    <message>
        <source>单体2(mV)</source>
        <translation>Cell2(mV)</translation>
    </message>
    <message>
        <source>单体3(mV)</source>
        <translation>Cell3(mV)</translation>
    </message>
    <message>
        <source>单体4(mV)</source>
        <translation>Cell4(mV)</translation>
    </message>
    <message>
        <source>单体5(mV)</source>
        <translation>Cell5(mV)</translation>
    </message>
    <message>
        <source>单体6(mV)</source>
        <translation>Cell6(mV)</translation>
    </message>
    <message>
        <source>单体7(mV)</source>
        <translation>Cell7(mV)</translation>
    </message>
    <message>
        <source>单体8(mV)</source>
        <translation>Cell8(mV)</translation>
    </message>
    <message>
        <source>单体9(mV)</source>
        <translation>Cell9(mV)</translation>
    </message>
    <message>
        <source>单体10(mV)</source>
        <translation>Cell10(mV)</translation>
    </message>
    <message>
        <source>单体11(mV)</source>
        <translation>Cell11(mV)</translation>
    </message>
    <message>
        <source>单体12(mV)</source>
        <translation>Cell12(mV)</translation>
    </message>
    <message>
        <source>单体13(mV)</source>
        <translation>Cell13(mV)</translation>
    </message>
    <message>
        <source>单体14(mV)</source>
        <translation>Cell14(mV)</translation>
    </message>
    <message>
        <source>单体15(mV)</source>
        <translation>Cell15(mV)</translation>
    </message>
    <message>
        <source>单体16(mV)</source>
        <translation>Cell16(mV)</translation>
    </message>
    <message>
        <source>温度个数</source>
        <translation>Temp Num</translation>
    </message>
    <message>
        <source>温度1(℃)</source>
        <translation>Temp01(℃)</translation>
    </message>
    <message>
        <source>温度2(℃)</source>
        <translation>Temp02(℃)</translation>
    </message>
    <message>
        <source>温度3(℃)</source>
        <translation>Temp03(℃)</translation>
    </message>
    <message>
        <source>温度4(℃)</source>
        <translation>Temp04(℃)</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>事件名称</source>
        <translation>Event Name</translation>
    </message>
    <message>
        <source>事件值</source>
        <translation>Event Value</translation>
    </message>
    <message>
        <source>故障参数</source>
        <translation>Fault Parameter</translation>
    </message>
    <message>
        <source>系统状态</source>
        <translation>System Info</translation>
    </message>
    <message>
        <source>累计放电AH数(AH)</source>
        <translation>Total Discharge AH (AH)</translation>
    </message>
    <message>
        <source>累计充电AH数(AH)</source>
        <translation>Total Charge AH (AH)</translation>
    </message>
    <message>
        <source>温度5(℃)</source>
        <translation>Temp05(℃)</translation>
    </message>
    <message>
        <source>温度6(℃)</source>
        <translation>Temp06(℃)</translation>
    </message>
    <message>
        <source>温度7(℃)</source>
        <translation>Temp07(℃)</translation>
    </message>
    <message>
        <source>温度8(℃)</source>
        <translation>Temp08(℃)</translation>
    </message>
    <message>
        <source>电池串数</source>
        <translation>Cell Num</translation>
    </message>
    <message>
        <source>最大单体电压(mV)</source>
        <translation>MAX Cell Volt(mV)</translation>
    </message>
    <message>
        <source>最小单体电压(mV)</source>
        <translation>MIN Cell Volt(mV)</translation>
    </message>
    <message>
        <source>电池总压(V)</source>
        <translation>Pack Volt(V)</translation>
    </message>
    <message>
        <source>电流(A)</source>
        <translation>Current(A)</translation>
    </message>
    <message>
        <source>总容量(AH)</source>
        <translation>Total Capacity (AH)</translation>
    </message>
    <message>
        <source>电压保护状态</source>
        <translation>Voltage protection state</translation>
    </message>
    <message>
        <source>温度保护状态</source>
        <translation>Temperature protected state</translation>
    </message>
    <message>
        <source>FET状态</source>
        <translation>FET state</translation>
    </message>
    <message>
        <source>电池告警状态</source>
        <translation>battery alarm status</translation>
    </message>
    <message>
        <source>从机序列号</source>
        <translation>slave serial number</translation>
    </message>
    <message>
        <source>软件版本号</source>
        <translation>Software versioning</translation>
    </message>
    <message>
        <source>cell1(mV)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cell2(mV)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cell3(mV)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cell4(mV)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cell5(mV)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cell6(mV)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cell7(mV)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cell8(mV)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cell9(mV)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cell10(mV)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cell11(mV)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cell12(mV)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cell13(mV)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cell14(mV)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cell15(mV)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cell16(mV)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
