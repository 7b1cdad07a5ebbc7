<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="zh_CN">
<context>
    <name>FileProcessThread</name>
    <message>
        <source>打开数据文件</source>
        <translation>Open data file </translation>
    </message>
    <message>
        <source>创建数据文件</source>
        <translation>Create data file </translation>
    </message>
    <message>
        <source>失败！- 001</source>
        <translation> failed! - 001</translation>
    </message>
    <message>
        <source>失败！- 033</source>
        <translation> failed! - 033</translation>
    </message>
    <message>
        <source>失败！- 034</source>
        <translation> failed! - 034</translation>
    </message>
    <message>
        <source>失败！- 035</source>
        <translation> failed! - 035</translation>
    </message>
    <message>
        <source>失败！- 036</source>
        <translation> failed! - 036</translation>
    </message>
    <message>
        <source>失败！- 037</source>
        <translation> failed! - 037</translation>
    </message>
    <message>
        <source>失败！- 038</source>
        <translation> failed! - 038</translation>
    </message>
    <message>
        <source>失败！- 039</source>
        <translation> failed! - 039</translation>
    </message>
    <message>
        <source>标记个数小于2，不满足规范要求！</source>
        <translation>Fewer than 2 marks: the normalisation cannot be made!</translation>
    </message>
</context>
<context>
    <name>Layer</name>
    <message>
        <source>层号:</source>
        <translation>Layer No.:</translation>
    </message>
</context>
<context>
    <name>Explain</name>
    <message>
        <source>说明</source>
        <translation>Note</translation>
    </message>
</context>
<context>
    <name>ProgressDialog</name>
    <message>
        <source>文件路径:</source>
        <translation>File path:</translation>
    </message>
    <message>
        <source>当前文件:</source>
        <translation>Current file:</translation>
    </message>
    <message>
        <source>用时:00:00:00</source>
        <translation>Elapsed: 00:00:00</translation>
    </message>
    <message>
        <source>现场文件</source>
        <translation>Field Files</translation>
    </message>
    <message>
        <source>确认终止生成现场文件?</source>
        <translation>Stop generating the field files?</translation>
    </message>
    <message>
        <source>正在终止生成现场文件，请稍候...</source>
        <translation>Stopping the field file generation, please wait...</translation>
    </message>
    <message>
        <source>处理数据</source>
        <translation>Process Data</translation>
    </message>
    <message>
        <source>确认终止处理?</source>
        <translation>Stop processing?</translation>
    </message>
    <message>
        <source>正在终止处理，请稍候...</source>
        <translation>Stopping the processing, please wait...</translation>
    </message>
    <message>
        <source>导出剖面</source>
        <translation>Export Profiles</translation>
    </message>
    <message>
        <source>确认终止导出剖面?</source>
        <translation>Stop exporting the profiles?</translation>
    </message>
    <message>
        <source>正在终止导出剖面，请稍候...</source>
        <translation>Stopping the profile export, please wait...</translation>
    </message>
    <message>
        <source>导出层厚报表</source>
        <translation>Export Thickness Report</translation>
    </message>
    <message>
        <source>确认终止导出层厚报表?</source>
        <translation>Stop exporting the thickness report?</translation>
    </message>
    <message>
        <source>正在终止导出层厚报表，请稍候...</source>
        <translation>Stopping the thickness report, please wait...</translation>
    </message>
    <message>
        <source>导出异常报告</source>
        <translation>Export Anomaly Report</translation>
    </message>
    <message>
        <source>确认终止导出异常报告?</source>
        <translation>Stop exporting the anomaly report?</translation>
    </message>
    <message>
        <source>正在终止导出异常报告，请稍候...</source>
        <translation>Stopping the anomaly report, please wait...</translation>
    </message>
    <message>
        <source>创建项目</source>
        <translation>Create Project</translation>
    </message>
    <message>
        <source>确认终止新建项目?</source>
        <translation>Stop creating the project?</translation>
    </message>
    <message>
        <source>正在终止新建项目，请稍候...</source>
        <translation>Stopping the project creation, please wait...</translation>
    </message>
    <message>
        <source>导入数据</source>
        <translation>Import Data</translation>
    </message>
    <message>
        <source>确认终止导入数据?</source>
        <translation>Stop importing the data?</translation>
    </message>
    <message>
        <source>正在终止导入数据，请稍候...</source>
        <translation>Stopping the import, please wait...</translation>
    </message>
    <message>
        <source>批量处理</source>
        <translation>Batch Processing</translation>
    </message>
    <message>
        <source>确认终止批量处理?</source>
        <translation>Stop the batch processing?</translation>
    </message>
    <message>
        <source>正在终止批量处理，请稍候...</source>
        <translation>Stopping the batch processing, please wait...</translation>
    </message>
    <message>
        <source>保存层厚</source>
        <translation>Save Layer Thickness</translation>
    </message>
    <message>
        <source>确认终止保存层厚?</source>
        <translation>Stop saving the layer thickness?</translation>
    </message>
    <message>
        <source>正在终止保存层厚，请稍候...</source>
        <translation>Stopping saving the layer thickness, please wait...</translation>
    </message>
    <message>
        <source>输出路径:</source>
        <translation>Output path:</translation>
    </message>
    <message>
        <source>项目路径:</source>
        <translation>Project path:</translation>
    </message>
    <message>
        <source>用时:</source>
        <translation>Elapsed: </translation>
    </message>
    <message>
        <source>天 </source>
        <translation>d </translation>
    </message>
    <message>
        <source>正在创建现场文件，请稍候...</source>
        <translation>Creating the field files, please wait...</translation>
    </message>
    <message>
        <source>正在处理项目(%1/%2)，请稍候...</source>
        <translation>Processing project (%1/%2), please wait...</translation>
    </message>
    <message>
        <source>正在生成切片，请稍候...</source>
        <translation>Generating slices, please wait...</translation>
    </message>
    <message>
        <source>正在恢复项目，请稍候...</source>
        <translation>Restoring the project, please wait...</translation>
    </message>
    <message>
        <source>正在准备处理项目，请稍候...</source>
        <translation>Preparing the project, please wait...</translation>
    </message>
    <message>
        <source>正在导出剖面，请稍候...</source>
        <translation>Exporting the profiles, please wait...</translation>
    </message>
    <message>
        <source>正在处理文件，请稍候...</source>
        <translation>Processing the files, please wait...</translation>
    </message>
    <message>
        <source>当前文件:%1 (%2/%3)</source>
        <translation>Current file: %1 (%2/%3)</translation>
    </message>
    <message>
        <source>正在完成处理，请稍候...</source>
        <translation>Finishing the processing, please wait...</translation>
    </message>
    <message>
        <source>正在创建项目，请稍候...</source>
        <translation>Creating the project, please wait...</translation>
    </message>
    <message>
        <source>正在拷贝文件，请稍候...</source>
        <translation>Copying files, please wait...</translation>
    </message>
    <message>
        <source>正在批量处理，请稍候...</source>
        <translation>Batch processing, please wait...</translation>
    </message>
    <message>
        <source>当前方法:创建处理文件</source>
        <translation>Current method: creating the output files</translation>
    </message>
    <message>
        <source>当前方法:%1 (%2/%3)</source>
        <translation>Current method: %1 (%2/%3)</translation>
    </message>
    <message>
        <source>正在计算层厚结果，请稍候...</source>
        <translation>Calculating the layer thickness, please wait...</translation>
    </message>
    <message>
        <source>正在创建层厚报表，请稍候...</source>
        <translation>Creating the thickness report, please wait...</translation>
    </message>
    <message>
        <source>当前报告:%1 (%2/%3)</source>
        <translation>Current report: %1 (%2/%3)</translation>
    </message>
    <message>
        <source>正在导出层厚报表(%1/%2)，请稍候...</source>
        <translation>Exporting the thickness report (%1/%2), please wait...</translation>
    </message>
    <message>
        <source>正在保存层厚，请稍候...</source>
        <translation>Saving the layer thickness, please wait...</translation>
    </message>
    <message>
        <source>正在导出保存层厚(%1/%2)，请稍候...</source>
        <translation>Saving the layer thickness (%1/%2), please wait...</translation>
    </message>
    <message>
        <source>正在创建异常报告，请稍候...</source>
        <translation>Creating the anomaly report, please wait...</translation>
    </message>
    <message>
        <source>正在导出异常报告(%1/%2)，请稍候...</source>
        <translation>Exporting the anomaly report (%1/%2), please wait...</translation>
    </message>
    <message>
        <source>询问</source>
        <translation>Question</translation>
    </message>
</context>
<context>
    <name>StepNameTable</name>
    <message>
        <source>零值校正</source>
        <translation>Zero Offset Correction</translation>
    </message>
    <message>
        <source>零时校正</source>
        <translation>Time-Zero Correction</translation>
    </message>
    <message>
        <source>增益调节</source>
        <translation>Gain Adjustment</translation>
    </message>
    <message>
        <source>数字滤波</source>
        <translation>Digital Filter</translation>
    </message>
    <message>
        <source>背景消除</source>
        <translation>Background Removal</translation>
    </message>
    <message>
        <source>滑动平均</source>
        <translation>Moving Average</translation>
    </message>
    <message>
        <source>垂直采样</source>
        <translation>Vertical Resampling</translation>
    </message>
    <message>
        <source>水平采样</source>
        <translation>Horizontal Resampling</translation>
    </message>
    <message>
        <source>剖面翻转</source>
        <translation>Profile Reversal</translation>
    </message>
    <message>
        <source>距离规范</source>
        <translation>Distance Normalisation</translation>
    </message>
</context>
<context>
    <name>ExportReportThread</name>
    <message>
        <source>保存报表%1失败！- 071</source>
        <translation>Failed to save the report %1! - 071</translation>
    </message>
    <message>
        <source>层厚点数%1超出工作表行数上限，只保存了前%2点！- 072</source>
        <translation>The %1 thickness points exceed the rows of a sheet; only the first %2 were saved! - 072</translation>
    </message>
    <message>
        <source>公路层厚检测明细表</source>
        <translation>Road Layer Thickness Inspection Details</translation>
    </message>
    <message>
        <source>隧道衬砌层厚检测明细表</source>
        <translation>Tunnel Lining Thickness Inspection Details</translation>
    </message>
    <message>
        <source>路线名称</source>
        <translation>Route</translation>
    </message>
    <message>
        <source>路面类型</source>
        <translation>Pavement Type</translation>
    </message>
    <message>
        <source>技术等级</source>
        <translation>Technical Grade</translation>
    </message>
    <message>
        <source>隧道名称</source>
        <translation>Tunnel</translation>
    </message>
    <message>
        <source>隧道类型</source>
        <translation>Tunnel Type</translation>
    </message>
    <message>
        <source>围岩等级</source>
        <translation>Rock Class</translation>
    </message>
    <message>
        <source>检测日期</source>
        <translation>Inspection Date</translation>
    </message>
    <message>
        <source>检测方向</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>检测车道</source>
        <translation>Lane</translation>
    </message>
    <message>
        <source>检测位置</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>起始桩号</source>
        <translation>Start Chainage</translation>
    </message>
    <message>
        <source>终止桩号</source>
        <translation>End Chainage</translation>
    </message>
    <message>
        <source>评价长度</source>
        <translation>Evaluation Length</translation>
    </message>
    <message>
        <source>设计厚度</source>
        <translation>Design Thickness</translation>
    </message>
    <message>
        <source>平均厚度</source>
        <translation>Mean Thickness</translation>
    </message>
    <message>
        <source>标准差</source>
        <translation>Standard Deviation</translation>
    </message>
    <message>
        <source>代表值</source>
        <translation>Representative Value</translation>
    </message>
    <message>
        <source>实测点数</source>
        <translation>Measured Points</translation>
    </message>
    <message>
        <source>合格点数</source>
        <translation>Qualified Points</translation>
    </message>
    <message>
        <source>合格率</source>
        <translation>Pass Rate</translation>
    </message>
    <message>
        <source>单点层厚检测概况表</source>
        <translation>Single-Point Thickness Inspection Summary</translation>
    </message>
    <message>
        <source>单点层厚检测明细表</source>
        <translation>Single-Point Thickness Inspection Details</translation>
    </message>
    <message>
        <source>桩号位置</source>
        <translation>Chainage</translation>
    </message>
    <message>
        <source>实测厚度</source>
        <translation>Measured Thickness</translation>
    </message>
    <message>
        <source>是否合格</source>
        <translation>Qualified</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>道号</source>
        <translation>Trace</translation>
    </message>
    <message>
        <source>桩号</source>
        <translation>Chainage</translation>
    </message>
    <message>
        <source>幅度</source>
        <translation>Amplitude</translation>
    </message>
    <message>
        <source>时间(ns)</source>
        <translation>Time (ns)</translation>
    </message>
    <message>
        <source>厚度(mm)</source>
        <translation>Thickness (mm)</translation>
    </message>
</context>
<context>
    <name>QColorPalette</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>打开调色板失败!</source>
        <translation>Failed to open the colour palette!</translation>
    </message>
</context>
<context>
    <name>QRuler</name>
    <message>
        <source>标尺标题</source>
        <translation>Ruler title</translation>
    </message>
    <message>
        <source>时间(ns)</source>
        <translation>Time (ns)</translation>
    </message>
    <message>
        <source>深度(m)</source>
        <translation>Depth (m)</translation>
    </message>
    <message>
        <source>采样点数</source>
        <translation>Samples</translation>
    </message>
    <message>
        <source>振幅</source>
        <translation>Amplitude</translation>
    </message>
    <message>
        <source>层厚(m)</source>
        <translation>Thickness (m)</translation>
    </message>
    <message>
        <source>道数</source>
        <translation>Traces</translation>
    </message>
    <message>
        <source>距离(m)</source>
        <translation>Distance (m)</translation>
    </message>
    <message>
        <source>桩号</source>
        <translation>Chainage</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>Channel</translation>
    </message>
</context>
<context>
    <name>QWaveView</name>
    <message>
        <source>雷达图像</source>
        <translation>Radar Image</translation>
    </message>
    <message>
        <source>道数</source>
        <translation>Traces</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>磁盘空间(容量:</source>
        <translation>Disk space (capacity: </translation>
    </message>
    <message>
        <source>  可用:</source>
        <translation>  free: </translation>
    </message>
</context>
<context>
    <name>GRDView</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>打开数据文件%1失败！- 030</source>
        <translation>Failed to open data file %1! - 030</translation>
    </message>
</context>
<context>
    <name>FileProcessThread</name>
    <message>
        <source>雷达数据</source>
        <translation>Radar Data</translation>
    </message>
    <message>
        <source>处理数据</source>
        <translation>Processed Data</translation>
    </message>
    <message>
        <source>报告报表</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>图形图像</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>批量处理</source>
        <translation>Batch Processing</translation>
    </message>
    <message>
        <source>-导出振幅</source>
        <translation>-Amplitude Export</translation>
    </message>
    <message>
        <source>失败！</source>
        <translation> failed!</translation>
    </message>
    <message>
        <source>失败！- 002</source>
        <translation> failed! - 002</translation>
    </message>
    <message>
        <source>失败！- 011</source>
        <translation> failed! - 011</translation>
    </message>
    <message>
        <source>失败！- 013</source>
        <translation> failed! - 013</translation>
    </message>
    <message>
        <source>失败！- 014</source>
        <translation> failed! - 014</translation>
    </message>
    <message>
        <source>失败！- 040</source>
        <translation> failed! - 040</translation>
    </message>
    <message>
        <source>失败！- 041</source>
        <translation> failed! - 041</translation>
    </message>
    <message>
        <source>失败！- 042</source>
        <translation> failed! - 042</translation>
    </message>
    <message>
        <source>失败！- 054</source>
        <translation> failed! - 054</translation>
    </message>
    <message>
        <source>失败！- 055</source>
        <translation> failed! - 055</translation>
    </message>
    <message>
        <source>创建项目文件夹</source>
        <translation>Create project folder </translation>
    </message>
    <message>
        <source>创建雷达数据文件夹</source>
        <translation>Create radar data folder </translation>
    </message>
    <message>
        <source>创建处理数据文件夹</source>
        <translation>Create processed data folder </translation>
    </message>
    <message>
        <source>创建报告报表文件夹</source>
        <translation>Create report folder </translation>
    </message>
    <message>
        <source>创建图形图像文件夹</source>
        <translation>Create image folder </translation>
    </message>
    <message>
        <source>创建项目文件</source>
        <translation>Create project file </translation>
    </message>
    <message>
        <source>拷贝文件</source>
        <translation>Copy file </translation>
    </message>
    <message>
        <source>创建处理文件夹</source>
        <translation>Create processing folder </translation>
    </message>
    <message>
        <source>创建现场文件</source>
        <translation>Create field file </translation>
    </message>
    <message>
        <source>创建批量处理文件夹</source>
        <translation>Create batch processing folder </translation>
    </message>
    <message>
        <source>数据文件</source>
        <translation>Data file </translation>
    </message>
    <message>
        <source>距离规范参数不合理！</source>
        <translation>: the distance normalisation parameters are not reasonable!</translation>
    </message>
    <message>
        <source>打开处理方法文件</source>
        <translation>Open processing history file </translation>
    </message>
    <message>
        <source>创建CSV文件</source>
        <translation>Create CSV file </translation>
    </message>
    <message>
        <source>导出文件夹</source>
        <translation>Export folder </translation>
    </message>
    <message>
        <source>中有其他文件，已保留！</source>
        <translation> holds other files, which were kept!</translation>
    </message>
</context>
</TS>
