<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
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
    <name>RealDataTable</name>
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
</context>
<context>
    <name>WaitSerialIdle</name>
    <message>
        <source>串口被占用</source>
        <translation>The serial port is occupied.</translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>陀螺仪防盗锁定</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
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
</context>
</TS>
