<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="zh_CN">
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
    <name>SharedTables</name>
    <message>
        <source>测量轮</source>
        <translation>Measuring Wheel</translation>
    </message>
    <message>
        <source>正相填充</source>
        <translation>Positive Fill</translation>
    </message>
    <message>
        <source>负相填充</source>
        <translation>Negative Fill</translation>
    </message>
    <message>
        <source>双相填充</source>
        <translation>Both Phases</translation>
    </message>
    <message>
        <source>颜色填充</source>
        <translation>Colour Fill</translation>
    </message>
    <message>
        <source>无填充</source>
        <translation>No Fill</translation>
    </message>
    <message>
        <source>破碎</source>
        <translation>Fragmentation</translation>
    </message>
    <message>
        <source>含水</source>
        <translation>Water</translation>
    </message>
    <message>
        <source>脱空</source>
        <translation>Void Behind Lining</translation>
    </message>
    <message>
        <source>空洞</source>
        <translation>Cavity</translation>
    </message>
    <message>
        <source>不密实</source>
        <translation>Poor Compaction</translation>
    </message>
    <message>
        <source>裂缝</source>
        <translation>Crack</translation>
    </message>
    <message>
        <source>裂隙</source>
        <translation>Fissure</translation>
    </message>
    <message>
        <source>沉降</source>
        <translation>Settlement</translation>
    </message>
    <message>
        <source>管线</source>
        <translation>Pipeline</translation>
    </message>
    <message>
        <source>疑似</source>
        <translation>Suspected</translation>
    </message>
    <message>
        <source>可信</source>
        <translation>Probable</translation>
    </message>
    <message>
        <source>确信</source>
        <translation>Confirmed</translation>
    </message>
    <message>
        <source>一般</source>
        <translation>Minor</translation>
    </message>
    <message>
        <source>较重</source>
        <translation>Serious</translation>
    </message>
    <message>
        <source>严重</source>
        <translation>Severe</translation>
    </message>
    <message>
        <source>目标序号</source>
        <translation>Target No.</translation>
    </message>
    <message>
        <source>目标类型</source>
        <translation>Target Type</translation>
    </message>
    <message>
        <source>目标道号</source>
        <translation>Target Trace</translation>
    </message>
    <message>
        <source>目标位置</source>
        <translation>Target Position</translation>
    </message>
    <message>
        <source>目标时窗</source>
        <translation>Target Time</translation>
    </message>
    <message>
        <source>目标深度</source>
        <translation>Target Depth</translation>
    </message>
    <message>
        <source>设计间距</source>
        <translation>Design Spacing</translation>
    </message>
    <message>
        <source>实测间距</source>
        <translation>Measured Spacing</translation>
    </message>
    <message>
        <source>间距偏差</source>
        <translation>Spacing Deviation</translation>
    </message>
    <message>
        <source>是否合格</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>设计厚度</source>
        <translation>Design Thickness</translation>
    </message>
    <message>
        <source>实测厚度</source>
        <translation>Measured Thickness</translation>
    </message>
    <message>
        <source>厚度偏差</source>
        <translation>Thickness Deviation</translation>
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
        <source>桩号位置</source>
        <translation>Chainage</translation>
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
        <translation>Export Profile</translation>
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
        <translation>Dewow</translation>
    </message>
    <message>
        <source>零时校正</source>
        <translation>Time Zero</translation>
    </message>
    <message>
        <source>增益调节</source>
        <translation>Gain</translation>
    </message>
    <message>
        <source>数字滤波</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>背景消除</source>
        <translation>Background Removal</translation>
    </message>
    <message>
        <source>滑动平均</source>
        <translation>Running Average</translation>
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
        <translation>Flip Profile</translation>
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
        <translation>Failed to save the workbook %1! - 071</translation>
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
        <source>单点层厚检测概况表</source>
        <translation>Single-Point Thickness Inspection Summary</translation>
    </message>
    <message>
        <source>单点层厚检测明细表</source>
        <translation>Single-Point Thickness Inspection Details</translation>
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
    <message>
        <source>时间:</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>深度:</source>
        <translation>Depth:</translation>
    </message>
    <message>
        <source>已经移动到剖面起始位置！</source>
        <translation>Already at the start of the profile!</translation>
    </message>
    <message>
        <source>已经移动到剖面结束位置！</source>
        <translation>Already at the end of the profile!</translation>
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
        <source>复制文件%1失败，处理结果%2不带此文件！- 122</source>
        <translation>Failed to copy file %1; the processing result %2 comes without it! - 122</translation>
    </message>
    <message>
        <source>读取标记…%1%</source>
        <translation>Reading marks… %1%</translation>
    </message>
    <message>
        <source>正在读取标记，标记计数稍后完整</source>
        <translation>Reading the marks; the mark count is complete shortly</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>打开数据文件%1失败！- 030</source>
        <translation>Failed to open data file %1! - 030</translation>
    </message>
    <message>
        <source>层号:</source>
        <translation>Layer No.:</translation>
    </message>
    <message>
        <source>零点</source>
        <translation>Zero</translation>
    </message>
    <message>
        <source>地面</source>
        <translation>Ground</translation>
    </message>
    <message>
        <source>-剖面</source>
        <translation>-Profile</translation>
    </message>
    <message>
        <source>-轨迹</source>
        <translation>-Track</translation>
    </message>
    <message>
        <source>打开数据文件</source>
        <translation>Failed to open data file </translation>
    </message>
    <message>
        <source>失败！- 004</source>
        <translation>! - 004</translation>
    </message>
    <message>
        <source>失败！- 005</source>
        <translation>! - 005</translation>
    </message>
    <message>
        <source>失败！- 006</source>
        <translation>! - 006</translation>
    </message>
    <message>
        <source>失败！- 007</source>
        <translation>! - 007</translation>
    </message>
    <message>
        <source>失败！- 008</source>
        <translation>! - 008</translation>
    </message>
    <message>
        <source>失败！- 009</source>
        <translation>! - 009</translation>
    </message>
    <message>
        <source>通道1</source>
        <translation>Channel 1</translation>
    </message>
    <message>
        <source>通道%1</source>
        <translation>Channel %1</translation>
    </message>
    <message>
        <source>处理信息文件%1已损坏，未加载处理信息！- 098</source>
        <translation>The processing history file %1 is damaged; no processing history was loaded! - 098</translation>
    </message>
    <message>
        <source>结果文件%1已损坏，未加载解释结果！- 097</source>
        <translation>The results file %1 is damaged; no interpretation results were loaded! - 097</translation>
    </message>
    <message>
        <source>结果文件%1已损坏，未加载解释结果；保存新的解释结果前，原文件将保留为%2！- 097</source>
        <translation>The results file %1 is damaged; no interpretation results were loaded. Before new results are saved, the file will be kept as %2! - 097</translation>
    </message>
    <message>
        <source>索引文件%1已损坏，未加载位置信息！- 110</source>
        <translation>The index file %1 is damaged; no positions were loaded! - 110</translation>
    </message>
    <message>
        <source>数据文件%1已不存在（已被删除、移走或无法访问）！- 108</source>
        <translation>The data file %1 no longer exists (deleted, moved or out of reach)! - 108</translation>
    </message>
    <message numerus="yes">
        <source>数据文件%1已被截短（现有%2道，打开时%3道），请关闭后重新打开！- 108</source>
        <translation>
            <numerusform>The data file %1 was cut short (%2 trace now, %3 when opened); close it and open it again! - 108</numerusform>
            <numerusform>The data file %1 was cut short (%2 traces now, %3 when opened); close it and open it again! - 108</numerusform>
        </translation>
    </message>
    <message>
        <source>数据文件%1已不存在，该通道的解释结果未能保存：将文件放回原处后点“确定”即可保存，否则这些结果将被丢弃！- 112</source>
        <translation>The data file %1 no longer exists; the interpretation results of its channel could not be saved: put the file back where it was and click OK to save them, otherwise they are discarded! - 112</translation>
    </message>
    <message>
        <source>文件%1未能保存：排除下列原因后点“确定”即可再次保存，否则未保存的解释结果和处理信息将被丢弃！- 113</source>
        <translation>The file %1 could not be saved: remove the cause below and click OK to save again, otherwise the unsaved interpretation results and processing history are discarded! - 113</translation>
    </message>
    <message>
        <source>数据文件%1已不存在（已被删除、移走或无法访问）</source>
        <translation>the data file %1 no longer exists (deleted, moved or out of reach)</translation>
    </message>
    <message>
        <source>已损坏的原文件无法移为%1</source>
        <translation>the damaged file could not be moved to %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>数据文件%1只剩这一道，不能删除！- 109</source>
        <translation>The data file %1 has only this trace left; it cannot be deleted! - 109</translation>
    </message>
    <message>
        <source>打开索引文件%1失败！- 099</source>
        <translation>Failed to open the index file %1! - 099</translation>
    </message>
    <message>
        <source>打开索引文件失败！</source>
        <translation>Failed to open the index file!</translation>
    </message>
    <message>
        <source>处理信息未能读取，处理结果%1不带处理信息！- 100</source>
        <translation>The processing history could not be read; the result %1 carries no processing history! - 100</translation>
    </message>
    <message>
        <source>数据文件%1未能改写，各通道保持原样！- 106</source>
        <translation>Data file %1 could not be changed; every channel stays as it was! - 106</translation>
    </message>
    <message>
        <source>数据文件%1未能改写，各通道保持原样！- 118</source>
        <translation>Data file %1 could not be changed; every channel stays as it was! - 118</translation>
    </message>
    <message>
        <source>数据文件%1未能改写；数据文件%2已改写且未能恢复原样，各通道已不一致！- 119</source>
        <translation>Data file %1 could not be changed; data file %2 was changed and could not be put back, so the channels now differ! - 119</translation>
    </message>
    <message>
        <source>索引文件%1未能改写，各通道保持原样！- 118</source>
        <translation>Index file %1 could not be changed; every channel stays as it was! - 118</translation>
    </message>
    <message>
        <source>数据文件%1未能改写完整，也未能恢复原样！- 119</source>
        <translation>Data file %1 could not be changed completely and could not be put back as it was! - 119</translation>
    </message>
    <message>
        <source>数据文件%1未能改写完整，也未能恢复原样，各通道已不一致！- 119</source>
        <translation>Data file %1 could not be changed completely and could not be put back as it was, so the channels now differ! - 119</translation>
    </message>
    <message>
        <source>数据文件%1未能改写完整，也未能恢复原样；数据文件%2已改写且未能恢复原样，各通道已不一致！- 119</source>
        <translation>Data file %1 could not be changed completely and could not be put back as it was; data file %2 was changed and could not be put back, so the channels now differ! - 119</translation>
    </message>
    <message>
        <source>数据文件%1未能改写；数据文件%2已改写且未能恢复原样！- 119</source>
        <translation>Data file %1 could not be changed; data file %2 was changed and could not be put back! - 119</translation>
    </message>
    <message>
        <source>索引文件%1未能改写；数据文件%2已改写且未能恢复原样！- 119</source>
        <translation>Index file %1 could not be changed; data file %2 was changed and could not be put back! - 119</translation>
    </message>
    <message>
        <source>索引文件%1未能改写；数据文件%2已改写且未能恢复原样，各通道已不一致！- 119</source>
        <translation>Index file %1 could not be changed; data file %2 was changed and could not be put back, so the channels now differ! - 119</translation>
    </message>
    <message>
        <source>文件比打开时短，已没有第%1道</source>
        <translation>the file is shorter than when it was opened and no longer holds trace %1</translation>
    </message>
    <message>
        <source>打开数据文件%1失败！- 026</source>
        <translation>Failed to open data file %1! - 026</translation>
    </message>
    <message>
        <source>打开数据文件%1失败！- 027</source>
        <translation>Failed to open data file %1! - 027</translation>
    </message>
    <message>
        <source>打开数据文件%1失败！- 028</source>
        <translation>Failed to open data file %1! - 028</translation>
    </message>
    <message>
        <source>打开数据文件%1失败！- 029</source>
        <translation>Failed to open data file %1! - 029</translation>
    </message>
    <message>
        <source>打开数据文件%1失败！- 031</source>
        <translation>Failed to open data file %1! - 031</translation>
    </message>
    <message>
        <source>打开数据文件%1失败！- 032</source>
        <translation>Failed to open data file %1! - 032</translation>
    </message>
    <message>
        <source>打开数据文件%1失败！- 043</source>
        <translation>Failed to open data file %1! - 043</translation>
    </message>
    <message>
        <source>打开数据文件%1失败！- 044</source>
        <translation>Failed to open data file %1! - 044</translation>
    </message>
    <message>
        <source>打开数据文件%1失败！- 045</source>
        <translation>Failed to open data file %1! - 045</translation>
    </message>
    <message>
        <source>打开数据文件%1失败！- 046</source>
        <translation>Failed to open data file %1! - 046</translation>
    </message>
    <message>
        <source>打开数据文件%1失败！- 047</source>
        <translation>Failed to open data file %1! - 047</translation>
    </message>
    <message>
        <source>打开数据文件%1失败！- 048</source>
        <translation>Failed to open data file %1! - 048</translation>
    </message>
    <message>
        <source>设置图像对比度</source>
        <translation>Set image contrast</translation>
    </message>
    <message>
        <source>图像对比度</source>
        <translation>Image contrast</translation>
    </message>
    <message>
        <source>水平方向</source>
        <translation>Horizontal direction</translation>
    </message>
    <message>
        <source>经度:</source>
        <translation>Lon:</translation>
    </message>
    <message>
        <source>    纬度:</source>
        <translation>    Lat:</translation>
    </message>
    <message>
        <source>道号:%1</source>
        <translation>Trace:%1</translation>
    </message>
    <message>
        <source>距离:</source>
        <translation>Distance:</translation>
    </message>
    <message>
        <source>桩号:</source>
        <translation>Chainage:</translation>
    </message>
    <message>
        <source>点数:%1</source>
        <translation>Sample:%1</translation>
    </message>
    <message>
        <source>时间:</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>深度:</source>
        <translation>Depth:</translation>
    </message>
    <message>
        <source>深度(地面):</source>
        <translation>Depth (ground):</translation>
    </message>
    <message>
        <source>振幅:</source>
        <translation>Amplitude:</translation>
    </message>
    <message>
        <source>标记:</source>
        <translation>Marks:</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>显示增益:</source>
        <translation>Display gain:</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>失败！- 010</source>
        <translation>! - 010</translation>
    </message>
    <message>
        <source>文件已不存在（已被删除、移走或无法访问）</source>
        <translation>The file no longer exists (deleted, moved or out of reach)</translation>
    </message>
    <message>
        <source>创建处理文件夹</source>
        <translation>Failed to create processed-data folder </translation>
    </message>
    <message>
        <source>失败！</source>
        <translation>!</translation>
    </message>
    <message>
        <source>创建处理文件</source>
        <translation>Failed to create processed file </translation>
    </message>
    <message>
        <source>创建文件夹失败</source>
        <translation>Failed to create folder </translation>
    </message>
    <message>
        <source>通道%1地面不存在，请先追踪地面！</source>
        <translation>Channel %1 has no ground, please track the ground first!</translation>
    </message>
    <message>
        <source>导出剖面完成！</source>
        <translation>Profile export finished!</translation>
    </message>
    <message>
        <source>导出振幅完成！</source>
        <translation>Amplitude export finished!</translation>
    </message>
    <message numerus="yes">
        <source>自动识别完成，共识别到%n个异常！</source>
        <translation>
            <numerusform>Automatic detection finished, %n anomaly found!</numerusform>
            <numerusform>Automatic detection finished, %n anomalies found!</numerusform>
        </translation>
    </message>
    <message>
        <source>第%1层</source>
        <translation>Layer %1</translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation>File Name</translation>
    </message>
    <message>
        <source>文件路径</source>
        <translation>File Path</translation>
    </message>
    <message>
        <source>-异常报告</source>
        <translation>-Anomaly Report</translation>
    </message>
    <message>
        <source>Word 文档(*%1)</source>
        <translation>Word Document (*%1)</translation>
    </message>
    <message>
        <source>-异常报表</source>
        <translation>-Anomaly Table</translation>
    </message>
    <message>
        <source>Excel 文件(*%1)</source>
        <translation>Excel Files (*%1)</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>严重程度</source>
        <translation>Severity</translation>
    </message>
    <message>
        <source>可信程度</source>
        <translation>Confidence</translation>
    </message>
    <message>
        <source>起始位置</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>终止位置</source>
        <translation>End</translation>
    </message>
    <message>
        <source>起始深度</source>
        <translation>Top Depth</translation>
    </message>
    <message>
        <source>终止深度</source>
        <translation>Bottom Depth</translation>
    </message>
    <message>
        <source>长度</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>经度</source>
        <translation>Longitude</translation>
    </message>
    <message>
        <source>纬度</source>
        <translation>Latitude</translation>
    </message>
    <message>
        <source>异常明细表</source>
        <translation>Anomaly Table</translation>
    </message>
    <message>
        <source>保存报表%1失败！- 071</source>
        <translation>Failed to save the workbook %1! - 071</translation>
    </message>
    <message>
        <source>导出异常报表成功！</source>
        <translation>Anomaly table exported!</translation>
    </message>
    <message>
        <source>-目标列表</source>
        <translation>-Target List</translation>
    </message>
    <message>
        <source>目标检测明细表</source>
        <translation>Target Detection Table</translation>
    </message>
    <message>
        <source>-钢筋保护层明细表</source>
        <translation>-Rebar Cover Table</translation>
    </message>
    <message>
        <source>目标间距及保护层厚度检测明细表</source>
        <translation>Target Spacing and Cover Thickness Table</translation>
    </message>
    <message>
        <source>工程名称</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>检测日期</source>
        <translation>Survey Date</translation>
    </message>
    <message>
        <source>检测方向</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>结构部位</source>
        <translation>Structure Part</translation>
    </message>
    <message>
        <source>区段描述</source>
        <translation>Section</translation>
    </message>
    <message>
        <source>环境类别</source>
        <translation>Environment</translation>
    </message>
    <message>
        <source>目标信息</source>
        <translation>Target</translation>
    </message>
    <message>
        <source>目标间距</source>
        <translation>Target Spacing</translation>
    </message>
    <message>
        <source>保护层厚度</source>
        <translation>Cover Thickness</translation>
    </message>
    <message>
        <source>设计厚度</source>
        <translation>Design thickness</translation>
    </message>
    <message>
        <source>合格</source>
        <translation>Pass</translation>
    </message>
    <message>
        <source>不合格</source>
        <translation>Fail</translation>
    </message>
    <message>
        <source>合格率</source>
        <translation>Pass Rate</translation>
    </message>
    <message>
        <source>该文件不包含坐标信息！</source>
        <translation>The file contains no coordinates!</translation>
    </message>
    <message>
        <source>-位置列表</source>
        <translation>-Positions</translation>
    </message>
    <message>
        <source>Microsoft Office Excel 逗号分隔值文件(*.csv)</source>
        <translation>Microsoft Office Excel Comma Separated Values File (*.csv)</translation>
    </message>
    <message>
        <source>创建异常位置文件</source>
        <translation>Failed to create anomaly position file </translation>
    </message>
    <message>
        <source>导出异常坐标成功！</source>
        <translation>Anomaly coordinates exported!</translation>
    </message>
    <message>
        <source>没有可导出的异常坐标！</source>
        <translation>There are no anomaly positions to export!</translation>
    </message>
    <message>
        <source>注：深度自地面层起算</source>
        <translation>Note: depths measured from the ground layer</translation>
    </message>
    <message>
        <source>注：深度自首采样点起算</source>
        <translation>Note: depths measured from the first sample</translation>
    </message>
    <message>
        <source>注：深度自地面层起算，无地面层的道自首采样点起算</source>
        <translation>Note: depths measured from the ground layer, on traces without it from the first sample</translation>
    </message>
    <message>
        <source>-异常</source>
        <translation>-Anomalies</translation>
    </message>
    <message>
        <source>KML 文件(*.kml)</source>
        <translation>KML Files (*.kml)</translation>
    </message>
    <message>
        <source>异常%1中心点</source>
        <translation>Centre of anomaly %1</translation>
    </message>
    <message>
        <source>创建KML文件</source>
        <translation>Failed to create KML file </translation>
    </message>
    <message>
        <source>导出KML文件成功！</source>
        <translation>KML file exported!</translation>
    </message>
    <message numerus="yes">
        <source>导出异常坐标完成，%n个异常无位置，未导出！</source>
        <translation>
            <numerusform>Anomaly coordinates exported; %n anomaly without a position was left out!</numerusform>
            <numerusform>Anomaly coordinates exported; %n anomalies without a position were left out!</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>导出KML文件完成，%n个异常无位置，未导出！</source>
        <translation>
            <numerusform>KML file exported; %n anomaly without a position was left out!</numerusform>
            <numerusform>KML file exported; %n anomalies without a position were left out!</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n个异常无位置，未导出！</source>
        <translation>
            <numerusform>%n anomaly without a position was left out!</numerusform>
            <numerusform>%n anomalies without a position were left out!</numerusform>
        </translation>
    </message>
    <message>
        <source>失败！- 089</source>
        <translation>! - 089</translation>
    </message>
    <message>
        <source>失败！- 090</source>
        <translation>! - 090</translation>
    </message>
    <message>
        <source>已写入: </source>
        <translation>Written: </translation>
    </message>
    <message>
        <source>厚度</source>
        <translation> Thickness</translation>
    </message>
    <message>
        <source>保存层厚</source>
        <translation>Save Layer Thickness</translation>
    </message>
    <message>
        <source>Excel文件(*%1)</source>
        <translation>Excel Files (*%1)</translation>
    </message>
    <message numerus="yes">
        <source>生成标记%1个超出上限%2，未写入任何标记！- 057</source>
        <translation>
            <numerusform>Generating %1 mark exceeds the limit of %2; no mark was written! - 057</numerusform>
            <numerusform>Generating %1 marks exceeds the limit of %2; no mark was written! - 057</numerusform>
        </translation>
    </message>
    <message>
        <source>自动识别正在进行，请稍候！</source>
        <translation>Automatic detection is running, please wait!</translation>
    </message>
    <message>
        <source>保存图像</source>
        <translation>Save Image</translation>
    </message>
    <message>
        <source>JPG图像 (*.jpg);;PNG图像 (*.png);;BMP图像 (*.bmp)</source>
        <translation>JPG Image (*.jpg);;PNG Image (*.png);;BMP Image (*.bmp)</translation>
    </message>
    <message>
        <source>保存图像%1失败！- 091</source>
        <translation>Failed to save image %1! - 091</translation>
    </message>
    <message>
        <source>保存剖面</source>
        <translation>Save profile</translation>
    </message>
    <message>
        <source>保存剖面</source>
        <comment>dialog title</comment>
        <translation>Save Profile</translation>
    </message>
    <message>
        <source>JPG图像 (*.jpg)</source>
        <translation>JPG Image (*.jpg)</translation>
    </message>
    <message>
        <source>追踪正相</source>
        <translation>Track positive phase</translation>
    </message>
    <message>
        <source>追踪负相</source>
        <translation>Track negative phase</translation>
    </message>
    <message>
        <source>取消追踪</source>
        <translation>Cancel tracking</translation>
    </message>
    <message>
        <source>查看频谱</source>
        <translation>Spectrum</translation>
    </message>
    <message>
        <source>查看振幅</source>
        <translation>Amplitude</translation>
    </message>
    <message>
        <source>左标尺</source>
        <translation>Left ruler</translation>
    </message>
    <message>
        <source>右标尺</source>
        <translation>Right ruler</translation>
    </message>
    <message>
        <source>参考标线</source>
        <translation>Reference lines</translation>
    </message>
    <message>
        <source>道号</source>
        <translation>Trace No.</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>桩号</source>
        <translation>Chainage</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>深度</source>
        <translation>Depth</translation>
    </message>
    <message>
        <source>采样点数</source>
        <translation>Samples</translation>
    </message>
    <message>
        <source>属性</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>地图视图</source>
        <translation>Map view</translation>
    </message>
    <message>
        <source>剖面视图</source>
        <translation>Profile view</translation>
    </message>
    <message>
        <source>输出视图</source>
        <translation>Output view</translation>
    </message>
    <message>
        <source>删除废道</source>
        <translation>Delete bad trace</translation>
    </message>
    <message>
        <source>振幅曲线</source>
        <translation>Amplitude curve</translation>
    </message>
    <message>
        <source>层位曲线</source>
        <translation>Layer curve</translation>
    </message>
    <message>
        <source>异常分布</source>
        <translation>Anomaly distribution</translation>
    </message>
    <message>
        <source>目标分布</source>
        <translation>Target distribution</translation>
    </message>
    <message>
        <source>水平标尺</source>
        <translation>Horizontal ruler</translation>
    </message>
    <message>
        <source>层位填充</source>
        <translation>Layer fill</translation>
    </message>
    <message>
        <source>删除目标</source>
        <translation>Delete target</translation>
    </message>
    <message>
        <source>删除说明</source>
        <translation>Delete note</translation>
    </message>
    <message>
        <source>删除异常</source>
        <translation>Delete anomaly</translation>
    </message>
    <message>
        <source>异常样式</source>
        <translation>Anomaly style</translation>
    </message>
    <message>
        <source>全部删除</source>
        <translation>Delete all</translation>
    </message>
    <message>
        <source>部分删除</source>
        <translation>Delete part</translation>
    </message>
    <message>
        <source>标记分段</source>
        <translation>Mark segment</translation>
    </message>
    <message>
        <source>删除分段</source>
        <translation>Delete segment</translation>
    </message>
    <message>
        <source>分段报表</source>
        <translation>Segment report</translation>
    </message>
    <message>
        <source>层厚计算</source>
        <translation>Layer thickness</translation>
    </message>
    <message>
        <source>点线转换</source>
        <translation>Points/line</translation>
    </message>
    <message>
        <source>层厚报表</source>
        <translation>Thickness report</translation>
    </message>
    <message>
        <source>导出层厚</source>
        <translation>Export thickness</translation>
    </message>
    <message>
        <source>校平地面</source>
        <translation>Flatten ground</translation>
    </message>
    <message>
        <source>删除地面</source>
        <translation>Delete ground</translation>
    </message>
    <message>
        <source>网格标线</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>询问</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>确认删除选中层位?</source>
        <translation>Delete the selected layer?</translation>
    </message>
    <message>
        <source>保存结果文件%1失败！- 059</source>
        <translation>Failed to save result file %1! - 059</translation>
    </message>
    <message>
        <source>失败！- 082</source>
        <translation>! - 082</translation>
    </message>
    <message>
        <source>保存处理信息文件%1失败！- 074</source>
        <translation>Failed to save the processing history file %1! - 074</translation>
    </message>
</context>
<context>
    <name>Desktop</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>未能启动打开报告的程序！- 111</source>
        <translation>No program could be started to open the report! - 111</translation>
    </message>
    <message>
        <source>未能启动打开文件的程序！- 111</source>
        <translation>No program could be started to open the file! - 111</translation>
    </message>
    <message numerus="yes">
        <source>已写入的报告: </source>
        <translation>
            <numerusform>Report written: </numerusform>
            <numerusform>Reports written: </numerusform>
        </translation>
    </message>
</context>
<context>
    <name>readfile</name>
    <message>
        <source>只能以读取方式打开</source>
        <translation>Opened for reading only</translation>
    </message>
</context>
<context>
    <name>FolderNames</name>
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
        <translation>Reports</translation>
    </message>
    <message>
        <source>图形图像</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>批量处理</source>
        <translation>Batch Processing</translation>
    </message>
    <message>
        <source>-导出剖面</source>
        <translation>-Exported Profiles</translation>
    </message>
    <message>
        <source>-导出振幅</source>
        <translation>-Exported Amplitudes</translation>
    </message>
    <message>
        <source>-切分</source>
        <translation>-Split</translation>
    </message>
</context>
<context>
    <name>FileProcessThread</name>
    <message>
        <source>处理信息未能读取，处理结果%1不带处理信息！- 100</source>
        <translation>The processing history could not be read; the result %1 carries no processing history! - 100</translation>
    </message>
    <message>
        <source>保存处理信息文件%1失败！- 074</source>
        <translation>Failed to save the processing history file %1! - 074</translation>
    </message>
    <message>
        <source>数据文件%1没有可处理的数据道，未处理！- 096</source>
        <translation>Data file %1 has no traces to process; it was not processed! - 096</translation>
    </message>
    <message>
        <source>分段规范参数无效，数据文件%1未处理！- 095</source>
        <translation>Invalid segment normalisation parameters; data file %1 was not processed! - 095</translation>
    </message>
    <message>
        <source>打开数据文件</source>
        <translation>Failed to open data file </translation>
    </message>
    <message>
        <source>创建数据文件</source>
        <translation>Failed to create data file </translation>
    </message>
    <message>
        <source>失败！- 001</source>
        <translation>! - 001</translation>
    </message>
    <message>
        <source>失败：同名文件已由其他处理先行写入，本次结果未保留！- 105</source>
        <translation>: another run wrote a file of that name first; the result of this run was not kept! - 105</translation>
    </message>
    <message>
        <source>失败！- 033</source>
        <translation>! - 033</translation>
    </message>
    <message>
        <source>失败！- 034</source>
        <translation>! - 034</translation>
    </message>
    <message numerus="yes">
        <source>读取数据文件%1失败：文件现只有%2道，少于打开时的%3道，未生成结果！- 107</source>
        <translation>
            <numerusform>Failed to read data file %1: it now holds only %2 trace, fewer than the %3 it held when opened; no result was made! - 107</numerusform>
            <numerusform>Failed to read data file %1: it now holds only %2 traces, fewer than the %3 it held when opened; no result was made! - 107</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>文件现只有%1道，少于打开时的%2道</source>
        <translation>
            <numerusform>the file now holds only %1 trace, fewer than the %2 it held when opened</numerusform>
            <numerusform>the file now holds only %1 traces, fewer than the %2 it held when opened</numerusform>
        </translation>
    </message>
    <message>
        <source>失败！- 049</source>
        <translation>! - 049</translation>
    </message>
    <message>
        <source>失败！- 035</source>
        <translation>! - 035</translation>
    </message>
    <message>
        <source>失败！- 036</source>
        <translation>! - 036</translation>
    </message>
    <message>
        <source>失败！- 037</source>
        <translation>! - 037</translation>
    </message>
    <message>
        <source>失败！- 038</source>
        <translation>! - 038</translation>
    </message>
    <message>
        <source>失败！- 039</source>
        <translation>! - 039</translation>
    </message>
    <message>
        <source>标记个数小于2，不满足规范要求！</source>
        <translation>Fewer than 2 marks: normalisation is not possible!</translation>
    </message>
    <message>
        <source>失败！</source>
        <translation>!</translation>
    </message>
    <message>
        <source>失败！- 002</source>
        <translation>! - 002</translation>
    </message>
    <message>
        <source>失败！- 011</source>
        <translation>! - 011</translation>
    </message>
    <message>
        <source>失败！- 012</source>
        <translation>! - 012</translation>
    </message>
    <message>
        <source>失败！- 013</source>
        <translation>! - 013</translation>
    </message>
    <message>
        <source>失败！- 014</source>
        <translation>! - 014</translation>
    </message>
    <message>
        <source>失败！- 040</source>
        <translation>! - 040</translation>
    </message>
    <message>
        <source>失败！- 041</source>
        <translation>! - 041</translation>
    </message>
    <message>
        <source>失败！- 042</source>
        <translation>! - 042</translation>
    </message>
    <message>
        <source>失败！- 054</source>
        <translation>! - 054</translation>
    </message>
    <message>
        <source>失败！- 055</source>
        <translation>! - 055</translation>
    </message>
    <message>
        <source>创建项目文件夹</source>
        <translation>Failed to create project folder </translation>
    </message>
    <message>
        <source>创建雷达数据文件夹</source>
        <translation>Failed to create radar-data folder </translation>
    </message>
    <message>
        <source>创建处理数据文件夹</source>
        <translation>Failed to create processed-data folder </translation>
    </message>
    <message>
        <source>创建报告报表文件夹</source>
        <translation>Failed to create report folder </translation>
    </message>
    <message>
        <source>创建图形图像文件夹</source>
        <translation>Failed to create image folder </translation>
    </message>
    <message>
        <source>创建项目文件</source>
        <translation>Failed to create project file </translation>
    </message>
    <message>
        <source>拷贝文件</source>
        <translation>Failed to copy file </translation>
    </message>
    <message>
        <source>项目%1未创建，本次拷贝的文件均已删除！</source>
        <translation>Project %1 was not created; the files copied for it were removed!</translation>
    </message>
    <message>
        <source>项目%1未创建，本次拷贝的文件中以下%2个未能删除：</source>
        <translation>Project %1 was not created; %2 of the files copied for it could not be removed:</translation>
    </message>
    <message>
        <source>删除文件%1失败！- 123</source>
        <translation>Failed to remove file %1! - 123</translation>
    </message>
    <message>
        <source>创建处理文件夹</source>
        <translation>Failed to create processed-data folder </translation>
    </message>
    <message>
        <source>创建现场文件</source>
        <translation>Failed to create field file </translation>
    </message>
    <message>
        <source>创建批量处理文件夹</source>
        <translation>Failed to create batch-processing folder </translation>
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
        <source>创建CSV文件</source>
        <translation>Failed to create CSV file </translation>
    </message>
    <message>
        <source>导出文件夹</source>
        <translation>Export folder </translation>
    </message>
    <message>
        <source>中有其他文件，已保留！</source>
        <translation> holds other files, which were kept!</translation>
    </message>
    <message>
        <source>滤波参数无效，数据文件%1未处理！- 056</source>
        <translation>Invalid filter settings: data file %1 was not processed! - 056</translation>
    </message>
    <message>
        <source>加载模型失败！</source>
        <translation>Failed to load the detection model!</translation>
    </message>
    <message>
        <source>打开数据文件%1失败！- 049</source>
        <translation>Failed to open data file %1! - 049</translation>
    </message>
    <message>
        <source>保存图片</source>
        <translation>Failed to save picture </translation>
    </message>
    <message>
        <source>失败！- 073</source>
        <translation>! - 073</translation>
    </message>
    <message>
        <source>导出未完成：本次写入的文件均已删除，导出文件夹中原有的文件未改动！</source>
        <translation>Export not completed: the files written this time were removed, and the earlier files in the export folder are unchanged!</translation>
    </message>
    <message>
        <source>导出未完成：本次导出的图片均已删除，导出文件夹中原有的文件未改动！</source>
        <translation>Export not completed: the pictures exported this time were removed, and the earlier files in the export folder are unchanged!</translation>
    </message>
    <message>
        <source>导出未完成：本次写入的文件中以下%1个未能删除：</source>
        <translation>Export not completed: %1 of the files written this time could not be removed:</translation>
    </message>
    <message>
        <source>创建文件夹</source>
        <translation>Failed to create folder </translation>
    </message>
    <message>
        <source>失败！- 080</source>
        <translation>! - 080</translation>
    </message>
    <message>
        <source>失败！- 081</source>
        <translation>! - 081</translation>
    </message>
    <message>
        <source>失败！- 085</source>
        <translation>! - 085</translation>
    </message>
    <message>
        <source>失败！- 086</source>
        <translation>! - 086</translation>
    </message>
    <message>
        <source>失败！- 087</source>
        <translation>! - 087</translation>
    </message>
    <message>
        <source>失败！- 088</source>
        <translation>! - 088</translation>
    </message>
    <message>
        <source>批量处理数据文件</source>
        <translation>Failed to batch-process data file </translation>
    </message>
    <message>
        <source>失败！- 084</source>
        <translation>! - 084</translation>
    </message>
</context>
<context>
    <name>DemoRibbonWindow</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>显示软件信息</source>
        <translation>Show program information</translation>
    </message>
    <message>
        <source>Ctrl+F1</source>
        <translation>Ctrl+F1</translation>
    </message>
    <message>
        <source>选项</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>&amp;自动保存</source>
        <translation>&amp;AutoSave</translation>
    </message>
    <message>
        <source>背景</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>样式</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>标题组可见</source>
        <translation>Title Groups Visible</translation>
    </message>
    <message>
        <source>字体</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>最小</source>
        <translation>Minimal</translation>
    </message>
    <message>
        <source>正常</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>中等</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>大</source>
        <translation>Large</translation>
    </message>
    <message>
        <source>特大</source>
        <translation>Extra Large</translation>
    </message>
    <message>
        <source>关于%1</source>
        <translation>About %1</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>钢筋</source>
        <translation>Rebar</translation>
    </message>
    <message>
        <source>PVC管线</source>
        <translation>PVC Pipe</translation>
    </message>
    <message>
        <source>水泥管线</source>
        <translation>Concrete Pipe</translation>
    </message>
    <message>
        <source>金属管线</source>
        <translation>Metal Pipe</translation>
    </message>
    <message>
        <source>拱架</source>
        <translation>Steel Arch</translation>
    </message>
    <message>
        <source>Mirdale</source>
        <translation>Mirdale</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>主菜单</source>
        <translation>Main Menu</translation>
    </message>
    <message>
        <source>&amp;新建项目</source>
        <translation>&amp;New Project</translation>
    </message>
    <message>
        <source>新建项目</source>
        <translation>New Project</translation>
    </message>
    <message>
        <source>新建</source>
        <translation>New</translation>
    </message>
    <message>
        <source>&amp;打开项目</source>
        <translation>&amp;Open Project</translation>
    </message>
    <message>
        <source>打开已有项目</source>
        <translation>Open an existing project</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>&amp;关闭项目</source>
        <translation>&amp;Close Project</translation>
    </message>
    <message>
        <source>关闭当前项目</source>
        <translation>Close the current project</translation>
    </message>
    <message>
        <source>&amp;打开文件</source>
        <translation>Open &amp;File</translation>
    </message>
    <message>
        <source>打开雷达数据文件</source>
        <translation>Open radar data files</translation>
    </message>
    <message>
        <source>&amp;导出剖面</source>
        <translation>Export &amp;Profile</translation>
    </message>
    <message>
        <source>导出剖面</source>
        <translation>Export Profile</translation>
    </message>
    <message>
        <source>将剖面导出为图像</source>
        <translation>Export the profile as images</translation>
    </message>
    <message>
        <source>&amp;导出振幅</source>
        <translation>Export &amp;Amplitude</translation>
    </message>
    <message>
        <source>导出振幅</source>
        <translation>Export Amplitude</translation>
    </message>
    <message>
        <source>导出振幅至csv文件</source>
        <translation>Export amplitudes to a CSV file</translation>
    </message>
    <message>
        <source>&amp;切分文件</source>
        <translation>&amp;Split File</translation>
    </message>
    <message>
        <source>切分数据文件</source>
        <translation>Split a data file</translation>
    </message>
    <message>
        <source>&amp;合并文件</source>
        <translation>&amp;Merge Files</translation>
    </message>
    <message>
        <source>合并数据文件</source>
        <translation>Merge data files</translation>
    </message>
    <message>
        <source>&amp;现场文件</source>
        <translation>Fi&amp;eld Files</translation>
    </message>
    <message>
        <source>批量生成现场数据文件</source>
        <translation>Make field-processed copies of many files</translation>
    </message>
    <message>
        <source>&amp;退出</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>最近打开的文件</source>
        <translation>Recent Files</translation>
    </message>
    <message>
        <source>主页</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>项目/文件</source>
        <translation>Project/File</translation>
    </message>
    <message>
        <source>打开项目</source>
        <translation>Open Project</translation>
    </message>
    <message>
        <source>关闭项目</source>
        <translation>Close Project</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>文件信息</source>
        <translation>File Info</translation>
    </message>
    <message>
        <source>文件参数</source>
        <translation>File Parameters</translation>
    </message>
    <message>
        <source>处理信息</source>
        <translation>Processing History</translation>
    </message>
    <message>
        <source>图像显示</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>切换雷达数据调色板</source>
        <translation>Switch the palette of the radar data</translation>
    </message>
    <message>
        <source>颜色值:</source>
        <translation>Palette:</translation>
    </message>
    <message>
        <source>颜色反转</source>
        <translation>Invert Colours</translation>
    </message>
    <message>
        <source>是否颜色反转</source>
        <translation>Invert the colours</translation>
    </message>
    <message>
        <source>绝对值</source>
        <translation>Absolute Value</translation>
    </message>
    <message>
        <source>颜色绝对值显示</source>
        <translation>Colour by absolute value</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Customize</translation>
    </message>
    <message>
        <source>堆积图像</source>
        <translation>Wiggle Display</translation>
    </message>
    <message>
        <source>设置堆积图填充方式</source>
        <translation>Set the fill of the wiggle display</translation>
    </message>
    <message>
        <source>正相填充</source>
        <translation>Positive Fill</translation>
    </message>
    <message>
        <source>负相填充</source>
        <translation>Negative Fill</translation>
    </message>
    <message>
        <source>双相填充</source>
        <translation>Both Phases</translation>
    </message>
    <message>
        <source>颜色填充</source>
        <translation>Colour Fill</translation>
    </message>
    <message>
        <source>无填充</source>
        <translation>No Fill</translation>
    </message>
    <message>
        <source>填充方式</source>
        <translation>Fill</translation>
    </message>
    <message>
        <source>输入堆积图填充范围</source>
        <translation>Enter the fill range of the wiggle display</translation>
    </message>
    <message>
        <source>填充范围</source>
        <translation>Fill Range</translation>
    </message>
    <message>
        <source>输入堆积图显示间隔</source>
        <translation>Enter the trace interval of the wiggle display</translation>
    </message>
    <message>
        <source>显示间隔</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>地图</source>
        <translation>Map</translation>
    </message>
    <message>
        <source>地图&amp;&amp;剖面</source>
        <translation>Map &amp;&amp; Profile</translation>
    </message>
    <message>
        <source>保存图像</source>
        <translation>Save Image</translation>
    </message>
    <message>
        <source>工具</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>整个窗口</source>
        <translation>Whole Window</translation>
    </message>
    <message>
        <source>截取屏幕</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>画图</source>
        <translation>Paint</translation>
    </message>
    <message>
        <source>打开画图</source>
        <translation>Open the paint program</translation>
    </message>
    <message>
        <source>记事本</source>
        <translation>Notepad</translation>
    </message>
    <message>
        <source>打开记事本</source>
        <translation>Open the text editor</translation>
    </message>
    <message>
        <source>计算器</source>
        <translation>Calculator</translation>
    </message>
    <message>
        <source>打开计算器</source>
        <translation>Open the calculator</translation>
    </message>
    <message>
        <source>数据编辑</source>
        <translation>Edit Data</translation>
    </message>
    <message>
        <source>编辑标记</source>
        <translation>Marks</translation>
    </message>
    <message>
        <source>标记信息</source>
        <translation>Mark List</translation>
    </message>
    <message>
        <source>手动打标</source>
        <translation>Manual Marks</translation>
    </message>
    <message>
        <source>剖面处理</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>剖面截取</source>
        <translation>Cut Profile</translation>
    </message>
    <message>
        <source>剖面反转</source>
        <translation>Flip Profile</translation>
    </message>
    <message>
        <source>数据规范</source>
        <translation>Normalise</translation>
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
        <source>距离规范</source>
        <translation>Distance Normalisation</translation>
    </message>
    <message>
        <source>分段规范</source>
        <translation>Segment Normalisation</translation>
    </message>
    <message>
        <source>数据处理</source>
        <translation>Process Data</translation>
    </message>
    <message>
        <source>一键处理</source>
        <translation>One-Click Processing</translation>
    </message>
    <message>
        <source>常用处理</source>
        <translation>Common Processing</translation>
    </message>
    <message>
        <source>零时校正</source>
        <translation>Time Zero</translation>
    </message>
    <message>
        <source>零值校正</source>
        <translation>Dewow</translation>
    </message>
    <message>
        <source>数字滤波</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>增益调节</source>
        <translation>Gain</translation>
    </message>
    <message>
        <source>滑动平均</source>
        <translation>Running Average</translation>
    </message>
    <message>
        <source>背景消除</source>
        <translation>Background Removal</translation>
    </message>
    <message>
        <source>高级处理</source>
        <translation>Advanced Processing</translation>
    </message>
    <message>
        <source>数学运算</source>
        <translation>Math Operation</translation>
    </message>
    <message>
        <source>预测卷积</source>
        <translation>Deconvolution</translation>
    </message>
    <message>
        <source>瞬时变换</source>
        <translation>Instantaneous Attributes</translation>
    </message>
    <message>
        <source>偏移归位</source>
        <translation>Migration</translation>
    </message>
    <message>
        <source>波速估计</source>
        <translation>Velocity Estimation</translation>
    </message>
    <message>
        <source>系统</source>
        <translation>System</translation>
    </message>
    <message>
        <source>显示/隐藏</source>
        <translation>Show/Hide</translation>
    </message>
    <message>
        <source>此电脑</source>
        <translation>This PC</translation>
    </message>
    <message>
        <source>项目浏览</source>
        <translation>Projects</translation>
    </message>
    <message>
        <source>异常列表</source>
        <translation>Anomalies</translation>
    </message>
    <message>
        <source>目标列表</source>
        <translation>Targets</translation>
    </message>
    <message>
        <source>显示或隐藏此电脑</source>
        <translation>Show or hide This PC</translation>
    </message>
    <message>
        <source>显示或隐藏项目浏览</source>
        <translation>Show or hide the projects</translation>
    </message>
    <message>
        <source>显示或隐藏异常列表</source>
        <translation>Show or hide the anomaly list</translation>
    </message>
    <message>
        <source>显示或隐藏目标列表</source>
        <translation>Show or hide the target list</translation>
    </message>
    <message>
        <source>异常类型</source>
        <translation>Anomaly Types</translation>
    </message>
    <message>
        <source>异常样式</source>
        <translation>Anomaly Style</translation>
    </message>
    <message>
        <source>目标类型</source>
        <translation>Target Types</translation>
    </message>
    <message>
        <source>说明样式</source>
        <translation>Note Style</translation>
    </message>
    <message>
        <source>选择线条类型</source>
        <translation>Choose the line</translation>
    </message>
    <message>
        <source>十字标线</source>
        <translation>Crosshair</translation>
    </message>
    <message>
        <source>网格标线</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>参考标线</source>
        <translation>Reference Lines</translation>
    </message>
    <message>
        <source>层位范围</source>
        <translation>Layer Range</translation>
    </message>
    <message>
        <source>线条类型:</source>
        <translation>Line:</translation>
    </message>
    <message>
        <source>选择线条样式</source>
        <translation>Choose the line style</translation>
    </message>
    <message>
        <source>实线</source>
        <translation>Solid</translation>
    </message>
    <message>
        <source>虚线</source>
        <translation>Dashed</translation>
    </message>
    <message>
        <source>线条样式:</source>
        <translation>Style:</translation>
    </message>
    <message>
        <source>选择线条粗细</source>
        <translation>Choose the line width</translation>
    </message>
    <message>
        <source>线条粗细:</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>设置线条颜色</source>
        <translation>Set the line colour</translation>
    </message>
    <message>
        <source>透明度:80%</source>
        <translation>Transparency:80%</translation>
    </message>
    <message>
        <source>线条透明度</source>
        <translation>Line transparency</translation>
    </message>
    <message>
        <source>设置线条透明度</source>
        <translation>Set the line transparency</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>选择语言</source>
        <translation>Choose the language</translation>
    </message>
    <message>
        <source>简体中文</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>语言:</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>关闭其他</source>
        <translation>Close Others</translation>
    </message>
    <message>
        <source>关闭所有</source>
        <translation>Close All</translation>
    </message>
    <message>
        <source>剖面窗口</source>
        <translation>Profile Pane</translation>
    </message>
    <message>
        <source>地图窗口</source>
        <translation>Map Pane</translation>
    </message>
    <message>
        <source>最小化Ribbon</source>
        <translation>Minimize the Ribbon</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>打开输入文件</source>
        <translation>Failed to open input file </translation>
    </message>
    <message>
        <source>失败!</source>
        <translation>!</translation>
    </message>
    <message>
        <source>打开数据文件</source>
        <translation>Failed to open data file </translation>
    </message>
    <message>
        <source>失败！- 001</source>
        <translation>! - 001</translation>
    </message>
    <message>
        <source>当前文件个数%1大于最大允许个数%2!</source>
        <translation>The number of files %1 exceeds the maximum of %2!</translation>
    </message>
    <message>
        <source>数据文件(*%1);;数据文件(*%2)</source>
        <translation>Data Files (*%1);;Data Files (*%2)</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation>Select Files</translation>
    </message>
    <message>
        <source>不存在或已被删除！</source>
        <translation> does not exist or has been deleted!</translation>
    </message>
    <message>
        <source>不支持该文件格式！</source>
        <translation>Unsupported file format!</translation>
    </message>
    <message>
        <source>未找到%1程序，请在设置中指定！</source>
        <translation>No %1 program was found. Please specify one in the settings!</translation>
    </message>
    <message>
        <source>无标题.jpg</source>
        <translation>Untitled.jpg</translation>
    </message>
    <message>
        <source>截图文件保存</source>
        <translation>Save Screenshot</translation>
    </message>
    <message>
        <source>JPG图像 (*.jpg);;PNG图像 (*.png);;BMP图像 (*.bmp)</source>
        <translation>JPG Image (*.jpg);;PNG Image (*.png);;BMP Image (*.bmp)</translation>
    </message>
    <message>
        <source>保存截图%1失败！- 114</source>
        <translation>Failed to save screenshot %1! - 114</translation>
    </message>
    <message>
        <source>保存设置文件%1失败！- 115</source>
        <translation>Failed to save the settings file %1! - 115</translation>
    </message>
    <message>
        <source>请先选中层位！</source>
        <translation>Please select a layer first!</translation>
    </message>
    <message>
        <source>标记个数不满足分段规范要求！</source>
        <translation>The number of marks does not meet the requirement of segment normalisation!</translation>
    </message>
    <message>
        <source>打开项目文件</source>
        <translation>Failed to open project file </translation>
    </message>
    <message>
        <source>失败！</source>
        <translation>!</translation>
    </message>
    <message>
        <source>非法的项目文件！</source>
        <translation>Invalid project file!</translation>
    </message>
    <message>
        <source>该项目已经被打开！</source>
        <translation>This project is open already!</translation>
    </message>
    <message>
        <source>选择项目</source>
        <translation>Select Project</translation>
    </message>
    <message>
        <source>项目文件(*.prj)</source>
        <translation>Project Files (*.prj)</translation>
    </message>
    <message>
        <source>请选择一个要关闭的项目！</source>
        <translation>Please select a project to close!</translation>
    </message>
    <message>
        <source>程序路径...</source>
        <translation>Program Paths...</translation>
    </message>
    <message>
        <source>指定画图、记事本和计算器程序</source>
        <translation>Choose the paint, notepad and calculator programs</translation>
    </message>
</context>
<context>
    <name>Qtitan::PopupColorButton</name>
    <message>
        <source>其他颜色...</source>
        <translation>More Colours...</translation>
    </message>
    <message>
        <source>选择颜色</source>
        <translation>Select Colour</translation>
    </message>
</context>
<context>
    <name>Qtitan::RibbonBar</name>
    <message>
        <source>最小化功能区</source>
        <translation>Minimize the Ribbon</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>向下还原</source>
        <translation>Restore Down</translation>
    </message>
    <message>
        <source>还原</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>移动</source>
        <translation>Move</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
</context>
<context>
    <name>OutputView</name>
    <message>
        <source>道数</source>
        <translation>Traces</translation>
    </message>
    <message>
        <source>雷达图像</source>
        <translation>Radar Image</translation>
    </message>
    <message>
        <source>已经移动到剖面起始位置！</source>
        <translation>Already at the start of the profile!</translation>
    </message>
    <message>
        <source>已经移动到剖面结束位置！</source>
        <translation>Already at the end of the profile!</translation>
    </message>
</context>
<context>
    <name>ProfileView</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
</context>
<context>
    <name>ColorBarWidget</name>
    <message>
        <source>颜色对话框</source>
        <translation>Colour Dialog</translation>
    </message>
</context>
<context>
    <name>ColorBarDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>加载</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>自定义颜色</source>
        <translation>Custom Colours</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>创建颜色值文件</source>
        <translation>Failed to create colour value file </translation>
    </message>
    <message>
        <source>失败!</source>
        <translation>!</translation>
    </message>
    <message>
        <source>保存颜色值</source>
        <translation>Save Colour Values</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>颜色值文件 (*</source>
        <translation>Colour Value Files (*</translation>
    </message>
    <message>
        <source>打开颜色值文件</source>
        <translation>Failed to open colour value file </translation>
    </message>
    <message>
        <source>打开颜色值文件</source>
        <comment>dialog title</comment>
        <translation>Open Colour Value File</translation>
    </message>
</context>
<context>
    <name>ProcessDialog</name>
    <message>
        <source>通道%1</source>
        <translation>Channel %1</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
</context>
<context>
    <name>ZeroOffDialog</name>
    <message>
        <source>通道选择:</source>
        <translation>Select Channel:</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>校正程度:</source>
        <translation>Degree:</translation>
    </message>
    <message>
        <source>时窗长度:</source>
        <translation>Time Range:</translation>
    </message>
    <message>
        <source>ns</source>
        <translation>ns</translation>
    </message>
    <message>
        <source>天线频率:</source>
        <translation>Antenna Frequency:</translation>
    </message>
    <message>
        <source>零值校正 - </source>
        <translation>Dewow - </translation>
    </message>
</context>
<context>
    <name>SubBkDialog</name>
    <message>
        <source>通道选择:</source>
        <translation>Select Channel:</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>处理方法:</source>
        <translation>Processing Method:</translation>
    </message>
    <message>
        <source>滑动窗口:</source>
        <translation>Running Window:</translation>
    </message>
    <message>
        <source>选择范围:</source>
        <translation>Select Range:</translation>
    </message>
    <message>
        <source>整体法</source>
        <translation>Whole</translation>
    </message>
    <message>
        <source>滑动法</source>
        <translation>Sliding</translation>
    </message>
    <message>
        <source>背景消除 - </source>
        <translation>Background Removal - </translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>打开数据文件%1失败！- 039</source>
        <translation>Failed to open data file %1! - 039</translation>
    </message>
</context>
<context>
    <name>MoveAveDialog</name>
    <message>
        <source>通道选择:</source>
        <translation>Select Channel:</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>处理方法:</source>
        <translation>Processing Method:</translation>
    </message>
    <message>
        <source>滑动窗口:</source>
        <translation>Running Window:</translation>
    </message>
    <message>
        <source>局部法</source>
        <translation>Local</translation>
    </message>
    <message>
        <source>整体法</source>
        <translation>Whole</translation>
    </message>
    <message>
        <source>滑动平均 - </source>
        <translation>Running Average - </translation>
    </message>
</context>
<context>
    <name>MarkEditDialog</name>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>道号</source>
        <translation>Trace No.</translation>
    </message>
    <message>
        <source>标记编辑</source>
        <translation>Mark Editing</translation>
    </message>
    <message>
        <source>当前道号:</source>
        <translation>Current trace:</translation>
    </message>
    <message>
        <source>插入</source>
        <translation>Insert</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>全部删除</source>
        <translation>Delete All</translation>
    </message>
    <message>
        <source>标记生成</source>
        <translation>Mark Generation</translation>
    </message>
    <message>
        <source>起始道号:</source>
        <translation>Start trace:</translation>
    </message>
    <message>
        <source>终止道号:</source>
        <translation>End trace:</translation>
    </message>
    <message>
        <source>按道号</source>
        <translation>By traces</translation>
    </message>
    <message>
        <source>道/标记</source>
        <translation>traces/mark</translation>
    </message>
    <message>
        <source>按距离</source>
        <translation>By distance</translation>
    </message>
    <message>
        <source>米/标记</source>
        <translation>m/mark</translation>
    </message>
    <message>
        <source>生成</source>
        <translation>Generate</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>标记信息 - </source>
        <translation>Mark Information - </translation>
    </message>
    <message>
        <source>确认删除所有标记?</source>
        <translation>Delete all marks?</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>起始道号不能大于终止道号</source>
        <translation>The start trace must not be greater than the end trace!</translation>
    </message>
</context>
<context>
    <name>ExcInfoDialog</name>
    <message>
        <source>病害类型:</source>
        <translation>Anomaly type:</translation>
    </message>
    <message>
        <source>严重程度:</source>
        <translation>Severity:</translation>
    </message>
    <message>
        <source>病害长度:</source>
        <translation>Length:</translation>
    </message>
    <message>
        <source>可信程度:</source>
        <translation>Confidence:</translation>
    </message>
    <message>
        <source>起始深度:</source>
        <translation>Start depth:</translation>
    </message>
    <message>
        <source>终止深度:</source>
        <translation>End depth:</translation>
    </message>
    <message>
        <source>起始位置:</source>
        <translation>Start position:</translation>
    </message>
    <message>
        <source>终止位置:</source>
        <translation>End position:</translation>
    </message>
    <message>
        <source>经度:</source>
        <translation>Longitude:</translation>
    </message>
    <message>
        <source>纬度:</source>
        <translation>Latitude:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>异常信息</source>
        <translation>Anomaly Information</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
</context>
<context>
    <name>ExceptioListDialog</name>
    <message>
        <source>通道选择:</source>
        <translation>Select Channel:</translation>
    </message>
    <message>
        <source>导出报告</source>
        <translation>Export Report</translation>
    </message>
    <message>
        <source>导出报表</source>
        <translation>Export Workbook</translation>
    </message>
    <message>
        <source> 导出坐标</source>
        <translation> Export Coordinates</translation>
    </message>
    <message>
        <source>导出KML</source>
        <translation>Export KML</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>异常列表</source>
        <translation>Anomaly List</translation>
    </message>
    <message>
        <source>异常列表 - </source>
        <translation>Anomaly List - </translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>长度(m)</source>
        <translation>Length (m)</translation>
    </message>
    <message>
        <source>起始深度(m)</source>
        <translation>Start Depth (m)</translation>
    </message>
    <message>
        <source>终止深度(m)</source>
        <translation>End Depth (m)</translation>
    </message>
    <message>
        <source>起始位置</source>
        <translation>Start Position</translation>
    </message>
    <message>
        <source>终止位置</source>
        <translation>End Position</translation>
    </message>
    <message>
        <source>经度(°)</source>
        <translation>Longitude (°)</translation>
    </message>
    <message>
        <source>纬度(°)</source>
        <translation>Latitude (°)</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>通道%1</source>
        <translation>Channel %1</translation>
    </message>
    <message>
        <source>所有通道</source>
        <translation>All channels</translation>
    </message>
</context>
<context>
    <name>ExplainPropDialog</name>
    <message>
        <source>说明内容:</source>
        <translation>Note text:</translation>
    </message>
    <message>
        <source>实例</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>字体</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>说明属性</source>
        <translation>Note Properties</translation>
    </message>
    <message>
        <source>说明实例</source>
        <translation>Note sample</translation>
    </message>
    <message>
        <source>说明样式</source>
        <translation>Note Style</translation>
    </message>
    <message>
        <source>选择说明字体</source>
        <translation>Select Note Font</translation>
    </message>
    <message>
        <source>选择说明颜色</source>
        <translation>Select Note Colour</translation>
    </message>
</context>
<context>
    <name>ExceptionPropDialog</name>
    <message>
        <source>标题实例</source>
        <translation>Title Sample</translation>
    </message>
    <message>
        <source>边框颜色:</source>
        <translation>Frame colour:</translation>
    </message>
    <message>
        <source>边框宽度:</source>
        <translation>Frame width:</translation>
    </message>
    <message>
        <source>标题颜色:</source>
        <translation>Title colour:</translation>
    </message>
    <message>
        <source>标题字体:</source>
        <translation>Title font:</translation>
    </message>
    <message>
        <source>字体</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>异常样式</source>
        <translation>Anomaly Style</translation>
    </message>
    <message>
        <source>%1像素</source>
        <translation>%1 px</translation>
    </message>
    <message>
        <source>异常类型</source>
        <translation>Anomaly type</translation>
    </message>
    <message>
        <source>选择边框颜色</source>
        <translation>Select Frame Colour</translation>
    </message>
    <message>
        <source>选择标题颜色</source>
        <translation>Select Title Colour</translation>
    </message>
    <message>
        <source>选择标题字体</source>
        <translation>Select Title Font</translation>
    </message>
</context>
<context>
    <name>ExceptionTypeDialog</name>
    <message>
        <source>类型列表：</source>
        <translation>Type list:</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>向上</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>向下</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>异常类型</source>
        <translation>Anomaly Types</translation>
    </message>
    <message>
        <source>请输入异常类型:</source>
        <translation>Enter the anomaly type:</translation>
    </message>
</context>
<context>
    <name>TargetTypeDialog</name>
    <message>
        <source>类型列表：</source>
        <translation>Type list:</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>目标类型</source>
        <translation>Target Types</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>选择目标颜色</source>
        <translation>Select Target Colour</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>大小应为1到32767之间的整数！</source>
        <translation>The size must be a whole number from 1 to 32767!</translation>
    </message>
</context>
<context>
    <name>QWord</name>
    <message>
        <source>请确认文件%1是否已经存在并处于打开状态, 请关闭后重试!- 092</source>
        <translation>Please make sure the file %1 is not open in another program, close it and try again! - 092</translation>
    </message>
    <message>
        <source>abnormal:the file name is empty!</source>
        <translation>abnormal:the file name is empty!</translation>
    </message>
    <message>
        <source>abnormal:failed to get the word component,please make sure the word is installed!</source>
        <translation>abnormal:failed to get the word component,please make sure the word is installed!</translation>
    </message>
    <message>
        <source>abnormal:failed to get the documents!</source>
        <translation>abnormal:failed to get the documents!</translation>
    </message>
    <message>
        <source>无法写入文件%1!- 092</source>
        <translation>Cannot write the file %1! - 092</translation>
    </message>
    <message>
        <source>读取报告模板%1失败!</source>
        <translation>Failed to read the report template %1!</translation>
    </message>
    <message>
        <source>保存报告%1失败！- 083</source>
        <translation>Failed to save the report %1! - 083</translation>
    </message>
</context>
<context>
    <name>WordHandler</name>
    <message>
        <source>保存报告%1失败！- 083</source>
        <translation>Failed to save the report %1! - 083</translation>
    </message>
    <message>
        <source>创建报告失败, </source>
        <translation>Failed to create the report. </translation>
    </message>
    <message numerus="yes">
        <source>已写入的报告: </source>
        <translation>
            <numerusform>Report written: </numerusform>
            <numerusform>Reports written: </numerusform>
        </translation>
    </message>
    <message>
        <source>在%1中没有找到报告模板(*.dotx)!</source>
        <translation>No report template (*.dotx) found in %1!</translation>
    </message>
    <message>
        <source>异常图像.jpg</source>
        <translation>AnomalyImage.jpg</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
</context>
<context>
    <name>ScreenCapture</name>
    <message>
        <source>Ctrl+S保存</source>
        <translation>Ctrl+S Save</translation>
    </message>
    <message>
        <source>Ctrl+C复制到剪切板</source>
        <translation>Ctrl+C Copy to Clipboard</translation>
    </message>
    <message>
        <source>Enter重新开始</source>
        <translation>Enter Restart</translation>
    </message>
    <message>
        <source>ESC退出</source>
        <translation>ESC Exit</translation>
    </message>
</context>
<context>
    <name>MyAboutDialog</name>
    <message>
        <source>探地雷达数据处理与解释软件（%1）</source>
        <translation>Ground-Penetrating Radar Processing and Interpretation Software (%1)</translation>
    </message>
    <message>
        <source>版权所有 © Vesk。保留所有权利。</source>
        <translation>Copyright © Vesk. All rights reserved.</translation>
    </message>
    <message>
        <source>关于%1</source>
        <translation>About %1</translation>
    </message>
</context>
<context>
    <name>FileTools</name>
    <message>
        <source>打开数据文件</source>
        <translation>Failed to open data file </translation>
    </message>
    <message>
        <source>失败！- 003</source>
        <translation>! - 003</translation>
    </message>
    <message>
        <source>失败！- 018</source>
        <translation>! - 018</translation>
    </message>
    <message>
        <source>失败！- 019</source>
        <translation>! - 019</translation>
    </message>
    <message>
        <source>失败！- 020</source>
        <translation>! - 020</translation>
    </message>
    <message>
        <source>失败！- 021</source>
        <translation>! - 021</translation>
    </message>
    <message>
        <source>失败！- 022</source>
        <translation>! - 022</translation>
    </message>
    <message>
        <source>失败！- 023</source>
        <translation>! - 023</translation>
    </message>
    <message>
        <source>失败！- 024</source>
        <translation>! - 024</translation>
    </message>
    <message>
        <source>失败！- 025</source>
        <translation>! - 025</translation>
    </message>
    <message>
        <source>失败！- 052</source>
        <translation>! - 052</translation>
    </message>
    <message>
        <source>创建数据文件</source>
        <translation>Failed to create data file </translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
</context>
<context>
    <name>MergeFileDialog</name>
    <message>
        <source>合并文件</source>
        <translation>Merge Files</translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation>File Name</translation>
    </message>
    <message>
        <source>文件大小</source>
        <translation>File Size</translation>
    </message>
    <message>
        <source>创建时间</source>
        <translation>Created</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation>Select Files</translation>
    </message>
    <message>
        <source>输出路径</source>
        <translation>Output Folder</translation>
    </message>
    <message>
        <source>雷达文件(*%1);;EIC文件(*%2)</source>
        <translation>Radar Files (*%1);;EIC Files (*%2)</translation>
    </message>
    <message>
        <source>所选文件不满足合并条件！</source>
        <translation>The selected files cannot be merged!</translation>
    </message>
    <message>
        <source>请先选中文件！</source>
        <translation>Please check files first!</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>确认删除文件?</source>
        <translation>Delete the checked files?</translation>
    </message>
    <message>
        <source>输出路径不能为空！</source>
        <translation>The output folder must not be empty!</translation>
    </message>
    <message>
        <source>文件名称不能为空！</source>
        <translation>The file name must not be empty!</translation>
    </message>
    <message>
        <source>文件数量不满足合并要求！</source>
        <translation>At least two files are needed to merge!</translation>
    </message>
    <message>
        <source>输出文件不能是待合并的文件！</source>
        <translation>The output file must not be one of the files to merge!</translation>
    </message>
    <message>
        <source>文件合并完成！</source>
        <translation>Files merged!</translation>
    </message>
    <message>
        <source>确认终止合并文件?</source>
        <translation>Stop merging the files?</translation>
    </message>
    <message>
        <source>输出路径:</source>
        <translation>Output folder:</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>文件名称:</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>合并进度:</source>
        <translation>Progress:</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>All</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>合并</source>
        <translation>Merge</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>SplitFileDialog</name>
    <message>
        <source>切分文件</source>
        <translation>Split File</translation>
    </message>
    <message>
        <source>按道数均分</source>
        <translation>Equal parts</translation>
    </message>
    <message>
        <source>自定义道数</source>
        <translation>Custom trace counts</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>道数</source>
        <translation>Traces</translation>
    </message>
    <message>
        <source>文件大小</source>
        <translation>File Size</translation>
    </message>
    <message>
        <source>终止道号</source>
        <translation>End Trace</translation>
    </message>
    <message>
        <source>测线长度(m)</source>
        <translation>Line Length (m)</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation>Select File</translation>
    </message>
    <message>
        <source>数据文件(*%1);;数据文件(*%2)</source>
        <translation>Data Files (*%1);;Data Files (*%2)</translation>
    </message>
    <message>
        <source>输出路径</source>
        <translation>Output Folder</translation>
    </message>
    <message>
        <source>切分道数不满足切分要求！</source>
        <translation>The trace counts do not allow a split!</translation>
    </message>
    <message>
        <source>标记数量不满足切分要求！</source>
        <translation>Not enough marks to split!</translation>
    </message>
    <message>
        <source>切分文件不能覆盖原文件！</source>
        <translation>A piece must not overwrite the input file!</translation>
    </message>
    <message>
        <source>创建切分文件夹</source>
        <translation>Failed to create split folder </translation>
    </message>
    <message>
        <source>失败！</source>
        <translation>!</translation>
    </message>
    <message>
        <source>文件切分完成！</source>
        <translation>File split!</translation>
    </message>
    <message>
        <source>创建数据切分文件</source>
        <translation>Failed to create split file </translation>
    </message>
    <message>
        <source>文件切分未完成：以上切分文件未生成（已有的同名文件未改动），其余切分文件已完整写入！</source>
        <translation>Split not completed: the split files above were not created (any earlier files of their names are unchanged); the other split files were written whole!</translation>
    </message>
    <message>
        <source>文件切分未完成：未生成任何切分文件（已有的同名文件未改动）！</source>
        <translation>Split not completed: no split file was created (any earlier files of their names are unchanged)!</translation>
    </message>
    <message>
        <source>确认终止切分文件?</source>
        <translation>Stop splitting the file?</translation>
    </message>
    <message>
        <source>切分文件:</source>
        <translation>Input file:</translation>
    </message>
    <message>
        <source> 浏览</source>
        <translation> Browse</translation>
    </message>
    <message>
        <source>文件名称:</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>文件大小:</source>
        <translation>File size:</translation>
    </message>
    <message>
        <source>总道数:</source>
        <translation>Traces:</translation>
    </message>
    <message>
        <source>输出路径:</source>
        <translation>Output folder:</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>按道数</source>
        <translation>By traces</translation>
    </message>
    <message>
        <source> 切分方式:</source>
        <translation> Split mode:</translation>
    </message>
    <message>
        <source>文件数量:</source>
        <translation>Files:</translation>
    </message>
    <message>
        <source>切分道数:</source>
        <translation>Piece traces:</translation>
    </message>
    <message>
        <source> 剩余道数:</source>
        <translation> Remaining:</translation>
    </message>
    <message>
        <source> 增加</source>
        <translation> Add</translation>
    </message>
    <message>
        <source> 删除</source>
        <translation> Delete</translation>
    </message>
    <message>
        <source>切分</source>
        <translation>Split</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>按标记</source>
        <translation>By marks</translation>
    </message>
    <message>
        <source>标记数量:</source>
        <translation>Marks:</translation>
    </message>
    <message>
        <source>标记间隔:</source>
        <translation>Mark interval:</translation>
    </message>
    <message>
        <source> 切分进度:</source>
        <translation> Progress:</translation>
    </message>
</context>
<context>
    <name>ProcessedFileDialog</name>
    <message>
        <source>现场文件</source>
        <translation>Field Files</translation>
    </message>
    <message>
        <source>文件%1的现场文件%2与其他文件重名，未处理！</source>
        <translation>The field copy %2 of %1 has the name of another copy; the file was skipped!</translation>
    </message>
    <message>
        <source>文件路径</source>
        <translation>File Folder</translation>
    </message>
    <message>
        <source>文件路径不能为空！</source>
        <translation>The folder must not be empty!</translation>
    </message>
    <message>
        <source>没有需要生成现场文件的数据文件！</source>
        <translation>No data file in the folder needs a field copy!</translation>
    </message>
    <message>
        <source>没有数据文件能够生成现场文件！</source>
        <translation>None of the data files could be given a field copy!</translation>
    </message>
    <message>
        <source>现场文件生成完成！</source>
        <translation>Field files created!</translation>
    </message>
    <message>
        <source>文件路径:</source>
        <translation>Folder:</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FileHeadDialog</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>输入文件说明，最多可输入100个汉字！</source>
        <translation>Enter a file note, at most 100 Chinese characters!</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>通道%1</source>
        <translation>Channel %1</translation>
    </message>
    <message>
        <source>文件参数 - </source>
        <translation>File Parameters - </translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>点测</source>
        <translation>Point</translation>
    </message>
    <message>
        <source>测距仪触发</source>
        <translation>Distance wheel</translation>
    </message>
    <message>
        <source>未知(%1)</source>
        <translation>Unknown (%1)</translation>
    </message>
    <message>
        <source>桩号类型不能为空！</source>
        <translation>The chainage type must not be empty!</translation>
    </message>
    <message>
        <source>该桩号类型已存在!</source>
        <translation>This chainage type exists already!</translation>
    </message>
    <message>
        <source>桩号类型不能超过%1个字节!</source>
        <translation>A chainage type takes at most %1 bytes!</translation>
    </message>
    <message>
        <source>请选择一个要删除的桩号类型!</source>
        <translation>Please choose a chainage type to delete!</translation>
    </message>
    <message>
        <source>桩号输入不合理，请重新输入！</source>
        <translation>The chainage is not reasonable, please enter it again!</translation>
    </message>
    <message>
        <source>文件说明不能超过%1个字节！</source>
        <translation>The file note takes at most %1 bytes!</translation>
    </message>
    <message>
        <source>文件路径:</source>
        <translation>Folder:</translation>
    </message>
    <message>
        <source>通道选择:</source>
        <translation>Channel:</translation>
    </message>
    <message>
        <source>文件名称:</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>采集时间:</source>
        <translation>Acquired:</translation>
    </message>
    <message>
        <source>修改时间:</source>
        <translation>Modified:</translation>
    </message>
    <message>
        <source>天线频率:</source>
        <translation>Antenna frequency:</translation>
    </message>
    <message>
        <source>采集模式:</source>
        <translation>Acquisition mode:</translation>
    </message>
    <message>
        <source>扫描速度:</source>
        <translation>Scan speed:</translation>
    </message>
    <message>
        <source>道/s</source>
        <translation>traces/s</translation>
    </message>
    <message>
        <source>时窗长度:</source>
        <translation>Time window:</translation>
    </message>
    <message>
        <source>采样点数:</source>
        <translation>Samples:</translation>
    </message>
    <message>
        <source>点/道</source>
        <translation>per trace</translation>
    </message>
    <message>
        <source>距离间隔:</source>
        <translation>Trace interval:</translation>
    </message>
    <message>
        <source>介电常数:</source>
        <translation>Permittivity:</translation>
    </message>
    <message>
        <source>传播速度:</source>
        <translation>Velocity:</translation>
    </message>
    <message>
        <source>数据道数:</source>
        <translation>Traces:</translation>
    </message>
    <message>
        <source>道</source>
        <translation>traces</translation>
    </message>
    <message>
        <source>采样位数:</source>
        <translation>Sample bits:</translation>
    </message>
    <message>
        <source>位</source>
        <translation>bits</translation>
    </message>
    <message>
        <source>桩号类型:</source>
        <translation>Chainage type:</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>桩号间隔:</source>
        <translation>Chainage interval:</translation>
    </message>
    <message>
        <source>起始桩号:</source>
        <translation>Start chainage:</translation>
    </message>
    <message>
        <source>终止桩号:</source>
        <translation>End chainage:</translation>
    </message>
    <message>
        <source>文件说明:</source>
        <translation>File note:</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>BackgroundTask</name>
    <message>
        <source>询问</source>
        <translation>Question</translation>
    </message>
</context>
<context>
    <name>TargetOptDialog</name>
    <message>
        <source>毫米</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>厘米</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>米</source>
        <translation>m</translation>
    </message>
</context>
<context>
    <name>TargetListOptDialog</name>
    <message>
        <source>评价单位:</source>
        <translation>Unit:</translation>
    </message>
    <message>
        <source>小数位数:</source>
        <translation>Decimals:</translation>
    </message>
    <message>
        <source>距离方式</source>
        <translation>Position Mode</translation>
    </message>
    <message>
        <source>按距离</source>
        <translation>By distance</translation>
    </message>
    <message>
        <source>道间距离:</source>
        <translation>Trace spacing:</translation>
    </message>
    <message>
        <source>按桩号</source>
        <translation>By chainage</translation>
    </message>
    <message>
        <source>起始桩号:</source>
        <translation>Start chainage:</translation>
    </message>
    <message>
        <source>终止桩号:</source>
        <translation>End chainage:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>目标列表选项 - </source>
        <translation>Target List Options - </translation>
    </message>
</context>
<context>
    <name>RPLOptDialog</name>
    <message>
        <source>评价单位:</source>
        <translation>Unit:</translation>
    </message>
    <message>
        <source>小数位数:</source>
        <translation>Decimals:</translation>
    </message>
    <message>
        <source>距离方式</source>
        <translation>Position Mode</translation>
    </message>
    <message>
        <source>按距离</source>
        <translation>By distance</translation>
    </message>
    <message>
        <source>道间距离:</source>
        <translation>Trace spacing:</translation>
    </message>
    <message>
        <source>按桩号</source>
        <translation>By chainage</translation>
    </message>
    <message>
        <source>起始桩号:</source>
        <translation>Start chainage:</translation>
    </message>
    <message>
        <source>终止桩号:</source>
        <translation>End chainage:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>保护层厚度</source>
        <translation>Cover Thickness</translation>
    </message>
    <message>
        <source>设计厚度:</source>
        <translation>Design thickness:</translation>
    </message>
    <message>
        <source>允许误差:</source>
        <translation>Tolerance:</translation>
    </message>
    <message>
        <source>目标间距</source>
        <translation>Target Spacing</translation>
    </message>
    <message>
        <source>设计间距:</source>
        <translation>Design spacing:</translation>
    </message>
    <message>
        <source>钢保报表选项 - </source>
        <translation>Rebar Report Options - </translation>
    </message>
</context>
<context>
    <name>LayerReportDialog</name>
    <message>
        <source>报表类型</source>
        <translation>Report Type</translation>
    </message>
    <message>
        <source>公路层厚</source>
        <translation>Road thickness</translation>
    </message>
    <message>
        <source>隧道层厚</source>
        <translation>Tunnel thickness</translation>
    </message>
    <message>
        <source>单点层厚</source>
        <translation>Single-point thickness</translation>
    </message>
    <message>
        <source>参考层位:</source>
        <translation>Reference layer:</translation>
    </message>
    <message>
        <source>厚度单位:</source>
        <translation>Thickness unit:</translation>
    </message>
    <message>
        <source>小数位数:</source>
        <translation>Decimals:</translation>
    </message>
    <message>
        <source>公路层厚类型</source>
        <translation>Road Thickness Type</translation>
    </message>
    <message>
        <source>高速公路、一级公路、其他公路面层</source>
        <translation>Expressway, first-class and other road surface courses</translation>
    </message>
    <message>
        <source>高速公路、一级公路基层</source>
        <translation>Expressway and first-class road base courses</translation>
    </message>
    <message>
        <source>其他公路基层</source>
        <translation>Other road base courses</translation>
    </message>
    <message>
        <source>允许误差:</source>
        <translation>Tolerance:</translation>
    </message>
    <message>
        <source>起始桩号:</source>
        <translation>Start chainage:</translation>
    </message>
    <message>
        <source>终止桩号:</source>
        <translation>End chainage:</translation>
    </message>
    <message>
        <source>设计厚度:</source>
        <translation>Design thickness:</translation>
    </message>
    <message>
        <source>设置桩号</source>
        <translation>Set Chainage</translation>
    </message>
    <message>
        <source>评价长度:</source>
        <translation>Evaluation length:</translation>
    </message>
    <message>
        <source>分段设计</source>
        <translation>Segment Design</translation>
    </message>
    <message>
        <source>生成报表</source>
        <translation>Create Report</translation>
    </message>
    <message>
        <source>生成分段报表</source>
        <translation>Create Segment Report</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>插入</source>
        <translation>Insert</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>毫米</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>厘米</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>米</source>
        <translation>m</translation>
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
        <source>允许误差-(mm)</source>
        <translation>Minus Tolerance (mm)</translation>
    </message>
    <message>
        <source>设计厚度(mm)</source>
        <translation>Design Thickness (mm)</translation>
    </message>
    <message>
        <source>选择</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>层厚报表 - </source>
        <translation>Thickness Report - </translation>
    </message>
    <message>
        <source>地面</source>
        <translation>Ground</translation>
    </message>
    <message>
        <source>零点</source>
        <translation>Zero Point</translation>
    </message>
    <message>
        <source>第%1层</source>
        <translation>Layer %1</translation>
    </message>
    <message>
        <source>请先输入合理的桩号范围！- 001</source>
        <translation>Please enter a valid chainage range first! - 001</translation>
    </message>
    <message>
        <source>请先输入合理的桩号范围！- 002</source>
        <translation>Please enter a valid chainage range first! - 002</translation>
    </message>
    <message>
        <source>选择分段设计值</source>
        <translation>Select Segment Design Values</translation>
    </message>
    <message>
        <source>请先输入合理的桩号范围！- 003</source>
        <translation>Please enter a valid chainage range first! - 003</translation>
    </message>
    <message>
        <source>请先输入合理的桩号范围！- 004</source>
        <translation>Please enter a valid chainage range first! - 004</translation>
    </message>
    <message>
        <source>请先输入合理的桩号范围！- 005</source>
        <translation>Please enter a valid chainage range first! - 005</translation>
    </message>
    <message>
        <source>请至少选择一个分段！</source>
        <translation>Please select at least one segment!</translation>
    </message>
    <message>
        <source>当前层位厚度值不存在，请先计算！</source>
        <translation>The current layer has no thickness values, please calculate them first!</translation>
    </message>
    <message>
        <source>Excel文件(*%1)</source>
        <translation>Excel Files (*%1)</translation>
    </message>
    <message>
        <source>-分段</source>
        <translation>-Segments</translation>
    </message>
    <message>
        <source>层厚报表</source>
        <translation>Thickness Report</translation>
    </message>
    <message>
        <source>评价长度大于总长度，请重新输入！</source>
        <translation>The evaluation length exceeds the total length, please enter it again!</translation>
    </message>
    <message>
        <source>参考层位厚度值不存在，请先计算！</source>
        <translation>The reference layer has no thickness values, please calculate them first!</translation>
    </message>
    <message>
        <source>参考层位与当前层位相同，请重新选择！</source>
        <translation>The reference layer is the current layer, please choose another!</translation>
    </message>
    <message>
        <source>插入起始桩号和终止桩号相同，请重新输入！</source>
        <translation>The start and end chainage are the same, please enter them again!</translation>
    </message>
    <message>
        <source>插入桩号范围在总桩号范围之外，请重新输入！</source>
        <translation>The chainage range lies outside the total range, please enter it again!</translation>
    </message>
    <message>
        <source>插入桩号范围重叠，请重新输入！</source>
        <translation>The chainage range overlaps another segment, please enter it again!</translation>
    </message>
    <message>
        <source>分段数目已达上限%1，请先删除分段！</source>
        <translation>The number of segments has reached its limit of %1, please delete segments first!</translation>
    </message>
    <message>
        <source>确认删除分段?</source>
        <translation>Delete the selected segments?</translation>
    </message>
    <message>
        <source>请先插入分段设计值！</source>
        <translation>Please insert segment design values first!</translation>
    </message>
    <message>
        <source>文本文件(*%1);;CSV文件(*%2)</source>
        <translation>Text Files (*%1);;CSV Files (*%2)</translation>
    </message>
    <message>
        <source>保存分段设计值</source>
        <translation>Save Segment Design Values</translation>
    </message>
    <message>
        <source>导出分段设计值文件</source>
        <translation>Failed to export segment design file </translation>
    </message>
    <message>
        <source>失败！</source>
        <translation>!</translation>
    </message>
    <message>
        <source>导出分段设计值成功！</source>
        <translation>Segment design values exported!</translation>
    </message>
    <message>
        <source>分段设计值文件格式错误！</source>
        <translation>Invalid segment design file format!</translation>
    </message>
    <message>
        <source>分段设计值文件设计值格式错误！</source>
        <translation>Invalid design value in the segment design file!</translation>
    </message>
    <message>
        <source>分段设计值文件开始桩号格式错误！</source>
        <translation>Invalid start point in the segment design file!</translation>
    </message>
    <message>
        <source>分段设计值文件结束桩号格式错误！</source>
        <translation>Invalid end point in the segment design file!</translation>
    </message>
    <message>
        <source>分段设计值文件允许误差格式错误！- 001</source>
        <translation>Invalid tolerance in the segment design file! - 001</translation>
    </message>
    <message>
        <source>分段设计值文件允许误差格式错误！- 002</source>
        <translation>Invalid tolerance in the segment design file! - 002</translation>
    </message>
    <message>
        <source>打开分段设计值文件</source>
        <translation>Failed to open segment design file </translation>
    </message>
</context>
<context>
    <name>ZeroPointDialog</name>
    <message>
        <source>通道选择:</source>
        <translation>Select Channel:</translation>
    </message>
    <message>
        <source>零时位置:</source>
        <translation>Time Zero Position:</translation>
    </message>
    <message>
        <source>点</source>
        <translation> </translation>
    </message>
    <message>
        <source>零时时间:</source>
        <translation>Time Zero Time:</translation>
    </message>
    <message>
        <source>ns</source>
        <translation>ns</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>零时校正 - </source>
        <translation>Time Zero - </translation>
    </message>
</context>
<context>
    <name>PlusDialog</name>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>5</source>
        <translation>5</translation>
    </message>
    <message>
        <source>6</source>
        <translation>6</translation>
    </message>
    <message>
        <source>通道选择:</source>
        <translation>Select Channel:</translation>
    </message>
    <message>
        <source>当前道号:</source>
        <translation>Current Trace:</translation>
    </message>
    <message>
        <source>当前点数:</source>
        <translation>Current Sample:</translation>
    </message>
    <message>
        <source>当前增益:</source>
        <translation>Current Gain:</translation>
    </message>
    <message>
        <source>增益参数</source>
        <translation>Gain Parameters</translation>
    </message>
    <message>
        <source>增益类型:</source>
        <translation>Gain Type:</translation>
    </message>
    <message>
        <source>指数增益:</source>
        <translation>Exponent:</translation>
    </message>
    <message>
        <source>增益点数:</source>
        <translation>Gain Points:</translation>
    </message>
    <message>
        <source>重置增益</source>
        <translation>Reset Gain</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>手动</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>自适应</source>
        <translation>Adaptive</translation>
    </message>
    <message>
        <source>补偿</source>
        <translation>Compensation</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>指数</source>
        <translation>Exponential</translation>
    </message>
    <message>
        <source>增益调节 - </source>
        <translation>Gain - </translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>打开数据文件</source>
        <translation>Failed to open data file </translation>
    </message>
    <message>
        <source>失败！- 033</source>
        <translation>! - 033</translation>
    </message>
</context>
<context>
    <name>FilterDialog</name>
    <message>
        <source>(处理前)</source>
        <translation>(Before Processing)</translation>
    </message>
    <message>
        <source>(处理后)</source>
        <translation>(After Processing)</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>还原</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>还原缩放</source>
        <translation>Restore Zoom</translation>
    </message>
    <message>
        <source>通道选择:</source>
        <translation>Select Channel:</translation>
    </message>
    <message>
        <source>FIR滤波</source>
        <translation>FIR Filter</translation>
    </message>
    <message>
        <source>IIR滤波</source>
        <translation>IIR Filter</translation>
    </message>
    <message>
        <source>低通</source>
        <translation>Low Pass</translation>
    </message>
    <message>
        <source>高通</source>
        <translation>High Pass</translation>
    </message>
    <message>
        <source>带通</source>
        <translation>Band Pass</translation>
    </message>
    <message>
        <source>带阻</source>
        <translation>Band Stop</translation>
    </message>
    <message>
        <source>低截止:</source>
        <translation>Low Cutoff:</translation>
    </message>
    <message>
        <source>高截止:</source>
        <translation>High Cutoff:</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>数字滤波 - </source>
        <translation>Filter - </translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>低频应小于高频，请重新设置！</source>
        <translation>The low frequency must be below the high frequency. Please set it again!</translation>
    </message>
    <message>
        <source>通道%1低频应小于高频，请重新设置！</source>
        <translation>Channel %1: the low frequency must be below the high frequency. Please set it again!</translation>
    </message>
    <message>
        <source>通道%1</source>
        <translation>Channel %1</translation>
    </message>
    <message>
        <source>时窗应不小于1ns，请重新设置！</source>
        <translation>The time window must be at least 1 ns. Please set it again!</translation>
    </message>
    <message>
        <source>截止频率应大于0且小于采样频率的一半，请重新设置！</source>
        <translation>The cut-off frequency must lie above 0 and below half the sampling frequency. Please set it again!</translation>
    </message>
</context>
<context>
    <name>MathOpnDialog</name>
    <message>
        <source>通道选择:</source>
        <translation>Select Channel</translation>
    </message>
    <message>
        <source>运算类型:</source>
        <translation>Operation Type:</translation>
    </message>
    <message>
        <source>归一化:</source>
        <translation>Normalisation</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>差分</source>
        <translation>Difference</translation>
    </message>
    <message>
        <source>积分</source>
        <translation>Integral</translation>
    </message>
    <message>
        <source>平方</source>
        <translation>Square</translation>
    </message>
    <message>
        <source>开方</source>
        <translation>Square Root</translation>
    </message>
    <message>
        <source>对数</source>
        <translation>Logarithm</translation>
    </message>
    <message>
        <source>指数</source>
        <translation>Exponent</translation>
    </message>
    <message>
        <source>数学运算 - </source>
        <translation>Math Operation - </translation>
    </message>
</context>
<context>
    <name>DeconvolutionDialog</name>
    <message>
        <source>通道选择:</source>
        <translation>Select Channel:</translation>
    </message>
    <message>
        <source>滤波器长度:</source>
        <translation>Filter Length:</translation>
    </message>
    <message>
        <source>预测步长:</source>
        <translation>Prediction Step:</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>预测卷积 - </source>
        <translation>Deconvolution - </translation>
    </message>
</context>
<context>
    <name>HilbertTransformDialog</name>
    <message>
        <source>通道选择:</source>
        <translation>Select Channel:</translation>
    </message>
    <message>
        <source>变换类型:</source>
        <translation>Xform Type:</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>瞬时振幅</source>
        <translation>Instantaneous Amplitude</translation>
    </message>
    <message>
        <source>瞬时频率</source>
        <translation>Instantaneous Frequency</translation>
    </message>
    <message>
        <source>瞬时相位</source>
        <translation>Instantaneous Phase</translation>
    </message>
    <message>
        <source>瞬时变换 - </source>
        <translation>Instantaneous Attributes - </translation>
    </message>
</context>
<context>
    <name>SpecWidget</name>
    <message>
        <source>幅度(dB)</source>
        <translation>Amplitude (dB)</translation>
    </message>
    <message>
        <source>频率(MHz)</source>
        <translation>Frequency (MHz)</translation>
    </message>
</context>
<context>
    <name>AutoDetectDialog</name>
    <message>
        <source>通道选择:</source>
        <translation>Select Channel:</translation>
    </message>
    <message>
        <source>交并比阈值:</source>
        <translation>IoU Threshold:</translation>
    </message>
    <message>
        <source>置信度阈值:</source>
        <translation>Confidence Threshold:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>自动识别 - </source>
        <translation>Automatic Detection - </translation>
    </message>
    <message>
        <source>所有通道</source>
        <translation>All channels</translation>
    </message>
    <message>
        <source>通道%1</source>
        <translation>Channel %1</translation>
    </message>
</context>
<context>
    <name>ExportImageDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>输出路径:</source>
        <translation>Output folder:</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>文件名称:</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>通道选择:</source>
        <translation>Channels:</translation>
    </message>
    <message>
        <source>通道合并:</source>
        <translation>Merge channels:</translation>
    </message>
    <message>
        <source>视图选择:</source>
        <translation>View:</translation>
    </message>
    <message>
        <source>图片格式:</source>
        <translation>Picture format:</translation>
    </message>
    <message>
        <source>起始道号:</source>
        <translation>Start trace:</translation>
    </message>
    <message>
        <source>终止道号:</source>
        <translation>End trace:</translation>
    </message>
    <message>
        <source>导出类型:</source>
        <translation>Export by:</translation>
    </message>
    <message>
        <source>导出间隔:</source>
        <translation>Per picture:</translation>
    </message>
    <message>
        <source>道/图</source>
        <translation>traces/picture</translation>
    </message>
    <message>
        <source>米/图</source>
        <translation>m/picture</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>剖面视图</source>
        <translation>Profile view</translation>
    </message>
    <message>
        <source>输出视图</source>
        <translation>Output view</translation>
    </message>
    <message>
        <source>剖面和输出</source>
        <translation>Profile and output</translation>
    </message>
    <message>
        <source>按道号</source>
        <translation>Trace number</translation>
    </message>
    <message>
        <source>按距离</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>按桩号</source>
        <translation>Chainage</translation>
    </message>
    <message>
        <source>导出图像 - </source>
        <translation>Export Profile - </translation>
    </message>
    <message>
        <source>所有通道</source>
        <translation>All channels</translation>
    </message>
    <message>
        <source>通道%1</source>
        <translation>Channel %1</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>导出范围设置错误！</source>
        <translation>The export range is wrong!</translation>
    </message>
    <message>
        <source>文件名称不能为空！</source>
        <translation>The file name must not be empty!</translation>
    </message>
    <message numerus="yes">
        <source>图片过大，每张图片最多%1道！</source>
        <translation>
            <numerusform>The pictures are too large: at most %1 trace per picture!</numerusform>
            <numerusform>The pictures are too large: at most %1 traces per picture!</numerusform>
        </translation>
    </message>
    <message>
        <source>保存路径</source>
        <translation>Output Folder</translation>
    </message>
</context>
<context>
    <name>ExportAmplitudeDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>输出路径:</source>
        <translation>Output folder:</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>文件名称:</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>通道选择:</source>
        <translation>Channels:</translation>
    </message>
    <message>
        <source>导出间隔:</source>
        <translation>Per file:</translation>
    </message>
    <message>
        <source>道</source>
        <translation>traces</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>导出振幅 - </source>
        <translation>Export Amplitude - </translation>
    </message>
    <message>
        <source>所有通道</source>
        <translation>All channels</translation>
    </message>
    <message>
        <source>通道%1</source>
        <translation>Channel %1</translation>
    </message>
    <message>
        <source>保存路径</source>
        <translation>Output Folder</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>文件名称不能为空！</source>
        <translation>The file name must not be empty!</translation>
    </message>
</context>
<context>
    <name>QMapWidget</name>
    <message>
        <source>放大</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>图层</source>
        <translation>Layers</translation>
    </message>
    <message>
        <source>无地图</source>
        <translation>No map</translation>
    </message>
    <message>
        <source>标准地图</source>
        <translation>Street map</translation>
    </message>
    <message>
        <source>卫星地图</source>
        <translation>Satellite map</translation>
    </message>
    <message>
        <source>米</source>
        <translation> m</translation>
    </message>
    <message>
        <source>公里</source>
        <translation> km</translation>
    </message>
</context>
<context>
    <name>VelocityCalDialog</name>
    <message>
        <source>波速标定</source>
        <translation>Velocity Calibration</translation>
    </message>
    <message>
        <source>标定数据</source>
        <translation>Calibration Data</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>波速</source>
        <translation>Velocity</translation>
    </message>
    <message>
        <source>选择</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>选择标定文件</source>
        <translation>Choose Calibration Files</translation>
    </message>
    <message>
        <source>数据文件(*%1)</source>
        <translation>Data Files (*%1)</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>打开数据文件</source>
        <translation>Failed to open data file </translation>
    </message>
    <message>
        <source>失败！- 017</source>
        <translation>! - 017</translation>
    </message>
    <message>
        <source>文件选择:</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>地面位置:</source>
        <translation>Ground position:</translation>
    </message>
    <message>
        <source>点</source>
        <translation>samples</translation>
    </message>
    <message>
        <source>层位位置:</source>
        <translation>Layer position:</translation>
    </message>
    <message>
        <source>实际厚度:</source>
        <translation>Actual thickness:</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>当前波速:</source>
        <translation>Current velocity:</translation>
    </message>
    <message>
        <source>m/ns</source>
        <translation>m/ns</translation>
    </message>
    <message>
        <source>标定结果</source>
        <translation>Calibration Results</translation>
    </message>
    <message>
        <source>平均波速:</source>
        <translation>Average velocity:</translation>
    </message>
    <message>
        <source>标定文件</source>
        <translation>Calibration Files</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>WaveVelocityDialog</name>
    <message>
        <source>波速设置</source>
        <translation>Wave Velocity</translation>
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
        <source>分段波速(m/ns)</source>
        <translation>Segment Velocity (m/ns)</translation>
    </message>
    <message>
        <source>选择</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>插入起始桩号和终止桩号相同，请重新输入！</source>
        <translation>The start and end chainage are the same, please enter them again!</translation>
    </message>
    <message>
        <source>插入的设计值与总设计值相同，请重新输入！</source>
        <translation>The segment value equals the whole value, please enter it again!</translation>
    </message>
    <message>
        <source>插入桩号范围在总桩号范围之外，请重新输入！</source>
        <translation>The chainage range lies outside the total range, please enter it again!</translation>
    </message>
    <message>
        <source>插入桩号范围重叠，请重新输入！</source>
        <translation>The chainage range overlaps another segment, please enter it again!</translation>
    </message>
    <message>
        <source>分段数量已达上限，请重新输入！</source>
        <translation>The segment list is full, please enter it again!</translation>
    </message>
    <message>
        <source>请先输入合理的桩号范围！- 006</source>
        <translation>Please enter a valid chainage range first! - 006</translation>
    </message>
    <message>
        <source>请先输入合理的桩号范围！- 007</source>
        <translation>Please enter a valid chainage range first! - 007</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>确认删除分段?</source>
        <translation>Delete the selected segments?</translation>
    </message>
    <message>
        <source>分段波速值与整体波速值相同，请重新输入！</source>
        <translation> segment velocity equals the whole velocity, please enter it again!</translation>
    </message>
    <message>
        <source>分段波速</source>
        <translation>Segment Velocity</translation>
    </message>
    <message>
        <source>起始桩号:</source>
        <translation>Start chainage:</translation>
    </message>
    <message>
        <source>K</source>
        <translation>K</translation>
    </message>
    <message>
        <source>+</source>
        <translation>+</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>终止桩号:</source>
        <translation>End chainage:</translation>
    </message>
    <message>
        <source>分段波速:</source>
        <translation>Segment velocity:</translation>
    </message>
    <message>
        <source>m/ns</source>
        <translation>m/ns</translation>
    </message>
    <message>
        <source>插入</source>
        <translation>Insert</translation>
    </message>
    <message>
        <source>整体波速</source>
        <translation>Whole Velocity</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>整体波速:</source>
        <translation>Whole velocity:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>SpectrumDialog</name>
    <message>
        <source>频谱查看 - </source>
        <translation>Spectrum - </translation>
    </message>
    <message>
        <source>道号:</source>
        <translation>Trace:</translation>
    </message>
    <message>
        <source>幅度:</source>
        <translation>Amplitude:</translation>
    </message>
    <message>
        <source>频率:</source>
        <translation>Frequency:</translation>
    </message>
    <message>
        <source>MHz</source>
        <translation>MHz</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>还原</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>AmplitudeDialog</name>
    <message>
        <source>振幅查看 - </source>
        <translation>Amplitudes - </translation>
    </message>
    <message>
        <source>点数</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>振幅</source>
        <translation>Amplitude</translation>
    </message>
    <message>
        <source>时间(ns)</source>
        <translation>Time (ns)</translation>
    </message>
    <message>
        <source>电压(V)</source>
        <translation>Voltage (V)</translation>
    </message>
</context>
<context>
    <name>DesignThickDialog</name>
    <message>
        <source>设计厚度 - </source>
        <translation>Design Thickness - </translation>
    </message>
    <message>
        <source>选择颜色</source>
        <translation>Select Colour</translation>
    </message>
    <message>
        <source>设计厚度:</source>
        <translation>Design thickness:</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>线条颜色:</source>
        <translation>Line colour:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>VelocityEstDialog</name>
    <message>
        <source>通道选择:</source>
        <translation>Select Channel:</translation>
    </message>
    <message>
        <source>零时位置:</source>
        <translation>Time Zero Position:</translation>
    </message>
    <message>
        <source>点</source>
        <translation> </translation>
    </message>
    <message>
        <source>距离间隔:</source>
        <translation>Distance Interval:</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>匹配波速:</source>
        <translation>Matching Wave Velocity:</translation>
    </message>
    <message>
        <source>波速估计 - </source>
        <translation>Velocity Estimation - </translation>
    </message>
</context>
<context>
    <name>KirchhoffMigrationDialog</name>
    <message>
        <source>通道选择:</source>
        <translation>Select Channel:</translation>
    </message>
    <message>
        <source>零时位置:</source>
        <translation>Time Zero Position:</translation>
    </message>
    <message>
        <source>距离间隔:</source>
        <translation>Distance Interval:</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>曲线宽度:</source>
        <translation>Curve Width:</translation>
    </message>
    <message>
        <source>传播速度:</source>
        <translation>Wave Velocity:</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>偏移归位 - </source>
        <translation>Migration - </translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message numerus="yes">
        <source>曲线宽度不小于屏幕上的道数%1，无法预览！- 058</source>
        <translation>
            <numerusform>The curve width is not less than the %1 trace on screen; no preview! - 058</numerusform>
            <numerusform>The curve width is not less than the %1 traces on screen; no preview! - 058</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>VerResampleDialog</name>
    <message>
        <source>通道选择:</source>
        <translation>Select Channel:</translation>
    </message>
    <message>
        <source>原采样点数:</source>
        <translation>Samples/Trace Before:</translation>
    </message>
    <message>
        <source>新采样点数:</source>
        <translation>Samples/Trace After:</translation>
    </message>
    <message>
        <source>点/道</source>
        <translation>  </translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>垂直采样 - </source>
        <translation>Vertical Resampling - </translation>
    </message>
</context>
<context>
    <name>HorResampleDialog</name>
    <message>
        <source>抽道</source>
        <translation>Remove Traces</translation>
    </message>
    <message>
        <source>插道</source>
        <translation>Insert Traces</translation>
    </message>
    <message>
        <source>道数:</source>
        <translation>Traces:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>水平采样 - </source>
        <translation>Horizontal Resampling - </translation>
    </message>
</context>
<context>
    <name>ScansStdDialog</name>
    <message>
        <source>规范类型:</source>
        <translation>Normalisation Type:</translation>
    </message>
    <message>
        <source>规范前道数:</source>
        <translation>Traces Before Normalisation:</translation>
    </message>
    <message>
        <source>道</source>
        <translation>Traces</translation>
    </message>
    <message>
        <source>规范后道数:</source>
        <translation>Traces After Normalisation</translation>
    </message>
    <message>
        <source>标记间距离:</source>
        <translation>Distance between Marks:</translation>
    </message>
    <message>
        <source>米</source>
        <translation>Metres</translation>
    </message>
    <message>
        <source>标记间道数:</source>
        <translation>Traces between Marks:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>标记间</source>
        <translation>Between Marks</translation>
    </message>
    <message>
        <source>总道数</source>
        <translation>Total Traces</translation>
    </message>
    <message>
        <source>距离规范 - </source>
        <translation>Distance Normalisation - </translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>标记个数小于2，不满足规范要求！</source>
        <translation>Fewer than 2 marks: normalisation is not possible!</translation>
    </message>
    <message>
        <source>规范需插入道数过多！</source>
        <translation>Normalisation would insert too many traces!</translation>
    </message>
    <message>
        <source>规范需抽取道数过少！</source>
        <translation>Normalisation would keep too few traces!</translation>
    </message>
</context>
<context>
    <name>SegStdDialog</name>
    <message>
        <source>距离间隔:</source>
        <translation>Distance Interval:</translation>
    </message>
    <message>
        <source>道/米</source>
        <translation>Traces/Metre</translation>
    </message>
    <message>
        <source>标记间距:</source>
        <translation>Mark Interval:</translation>
    </message>
    <message>
        <source>米</source>
        <translation>Metres</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>区间</source>
        <translation>Segment</translation>
    </message>
    <message>
        <source>道数</source>
        <translation>Traces</translation>
    </message>
    <message>
        <source>长度(m)</source>
        <translation>Length (m)</translation>
    </message>
    <message>
        <source>回车确认输入</source>
        <translation>Press Enter to confirm</translation>
    </message>
    <message>
        <source>分段规范 - </source>
        <translation>Segment Normalisation - </translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>请输入合法的数字！</source>
        <translation>Please enter a valid number!</translation>
    </message>
    <message>
        <source>区间长度设置过大！</source>
        <translation>The segment length is too large!</translation>
    </message>
</context>
<context>
    <name>CutProfileDialog</name>
    <message>
        <source>类型:</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>起始道号:</source>
        <translation>Start trace:</translation>
    </message>
    <message>
        <source>终止道号:</source>
        <translation>End trace:</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>保留选择</source>
        <translation>Keep Selection</translation>
    </message>
    <message>
        <source>删除选择</source>
        <translation>Delete Selection</translation>
    </message>
    <message>
        <source>剖面截取 - </source>
        <translation>Cut Profile - </translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>起始道号不能等于终止道号!</source>
        <translation>The start trace cannot equal the end trace!</translation>
    </message>
    <message numerus="yes">
        <source>终止道号超出通道%1的道数%2！</source>
        <translation>
            <numerusform>The end trace exceeds the %2 trace of channel %1!</numerusform>
            <numerusform>The end trace exceeds the %2 traces of channel %1!</numerusform>
        </translation>
    </message>
    <message>
        <source>不能删除全部道！</source>
        <translation>Not every trace can be deleted!</translation>
    </message>
</context>
<context>
    <name>ProfileRevDialog</name>
    <message>
        <source>剖面翻转</source>
        <translation>Flip Profile</translation>
    </message>
    <message>
        <source>极性翻转</source>
        <translation>Polarity Reversal</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>剖面翻转 - </source>
        <translation>Flip Profile - </translation>
    </message>
</context>
<context>
    <name>QToolWidget</name>
    <message>
        <source>隐藏</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>隐藏工具条</source>
        <translation>Hide the tool bar</translation>
    </message>
    <message>
        <source>自动识别</source>
        <translation>Automatic detection</translation>
    </message>
    <message>
        <source>标注异常</source>
        <translation>Mark anomaly</translation>
    </message>
    <message>
        <source>标注目标</source>
        <translation>Mark target</translation>
    </message>
    <message>
        <source>添加说明</source>
        <translation>Add note</translation>
    </message>
    <message>
        <source>删除目标</source>
        <translation>Delete target</translation>
    </message>
    <message>
        <source>波速标定</source>
        <translation>Velocity calibration</translation>
    </message>
    <message>
        <source>地面追踪</source>
        <translation>Track ground</translation>
    </message>
    <message>
        <source>层位追踪</source>
        <translation>Track layer</translation>
    </message>
    <message>
        <source>层位标注</source>
        <translation>Edit layer</translation>
    </message>
    <message>
        <source>还原剖面</source>
        <translation>Restore profile</translation>
    </message>
    <message>
        <source>恢复剖面缩放</source>
        <translation>Restore the profile zoom</translation>
    </message>
</context>
<context>
    <name>RefLineDialog</name>
    <message>
        <source>深度</source>
        <translation>Depth</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>标线1</source>
        <translation>Line 1</translation>
    </message>
    <message>
        <source>标线2</source>
        <translation>Line 2</translation>
    </message>
    <message>
        <source>标线3</source>
        <translation>Line 3</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>参考标线 - </source>
        <translation>Reference lines - </translation>
    </message>
</context>
<context>
    <name>RulerPropDialog</name>
    <message>
        <source>通道选择:</source>
        <translation>Channel:</translation>
    </message>
    <message>
        <source>起始刻度:</source>
        <translation>Start value:</translation>
    </message>
    <message>
        <source>终止刻度:</source>
        <translation>End value:</translation>
    </message>
    <message>
        <source>大格数值:</source>
        <translation>Major interval:</translation>
    </message>
    <message>
        <source>小格数量:</source>
        <translation>Minor divisions:</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation>Defaults</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>所有通道</source>
        <translation>All channels</translation>
    </message>
    <message>
        <source>通道%1</source>
        <translation>Channel %1</translation>
    </message>
    <message>
        <source>左标尺属性</source>
        <translation>Left ruler properties</translation>
    </message>
    <message>
        <source>右标尺属性</source>
        <translation>Right ruler properties</translation>
    </message>
</context>
<context>
    <name>FileExplorerDock</name>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>打开雷达数据文件</source>
        <translation>Open radar data files</translation>
    </message>
</context>
<context>
    <name>ProjectDock</name>
    <message>
        <source>关闭项目</source>
        <translation>Close Project</translation>
    </message>
    <message>
        <source>关闭当前项目</source>
        <translation>Close the current project</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>导入雷达数据文件</source>
        <translation>Import radar data files</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>打开雷达数据文件</source>
        <translation>Open radar data files</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>按文件名称排序</source>
        <translation>Sort by file name</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>按文件大小排序</source>
        <translation>Sort by file size</translation>
    </message>
    <message>
        <source>修改时间</source>
        <translation>Date Modified</translation>
    </message>
    <message>
        <source>按文件修改时间排序</source>
        <translation>Sort by date modified</translation>
    </message>
    <message>
        <source>排序方式</source>
        <translation>Sort By</translation>
    </message>
</context>
<context>
    <name>NewProjectDialog</name>
    <message>
        <source>项目路径:</source>
        <translation>Project folder:</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>项目名称:</source>
        <translation>Project name:</translation>
    </message>
    <message>
        <source>项目说明:</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>添加文件夹</source>
        <translation>Add Folder</translation>
    </message>
    <message>
        <source>添加文件</source>
        <translation>Add Files</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>新建项目</source>
        <translation>New Project</translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation>File Name</translation>
    </message>
    <message>
        <source>文件大小</source>
        <translation>File Size</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation>Select Files</translation>
    </message>
    <message>
        <source>项目路径</source>
        <translation>Project Folder</translation>
    </message>
    <message>
        <source>文件路径</source>
        <translation>Data Folder</translation>
    </message>
    <message>
        <source>雷达文件(*%1);;EIC文件(*%2)</source>
        <translation>Radar Files (*%1);;EIC Files (*%2)</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>请先选中文件！</source>
        <translation>Please check the files first!</translation>
    </message>
    <message>
        <source>确认删除文件?</source>
        <translation>Delete the checked files?</translation>
    </message>
    <message>
        <source>项目路径不能为空！</source>
        <translation>The project folder must not be empty!</translation>
    </message>
    <message>
        <source>项目名称不能为空！</source>
        <translation>The project name must not be empty!</translation>
    </message>
    <message>
        <source>请先添加文件！</source>
        <translation>Please add files first!</translation>
    </message>
    <message>
        <source>项目%1已存在！</source>
        <translation>Project %1 already exists!</translation>
    </message>
</context>
<context>
    <name>ExceptionDock</name>
    <message>
        <source>异常排序</source>
        <translation>Sort Anomalies</translation>
    </message>
    <message>
        <source>对异常进行排序</source>
        <translation>Sort the anomalies</translation>
    </message>
    <message>
        <source>删除所有</source>
        <translation>Delete All</translation>
    </message>
    <message>
        <source>删除所有异常</source>
        <translation>Delete all anomalies</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>删除异常</source>
        <translation>Delete anomaly</translation>
    </message>
    <message>
        <source>属性</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>异常详细信息</source>
        <translation>Anomaly details</translation>
    </message>
    <message>
        <source>查看列表</source>
        <translation>View List</translation>
    </message>
    <message>
        <source>查看异常列表</source>
        <translation>View the anomaly list</translation>
    </message>
    <message>
        <source>导出坐标</source>
        <translation>Export Coordinates</translation>
    </message>
    <message>
        <source>导出异常的坐标信息</source>
        <translation>Export the anomalies' coordinates</translation>
    </message>
    <message>
        <source>导出报表</source>
        <translation>Export Workbook</translation>
    </message>
    <message>
        <source>导出异常信息明细表</source>
        <translation>Export the anomaly details workbook</translation>
    </message>
    <message>
        <source>导出报告</source>
        <translation>Export Report</translation>
    </message>
    <message>
        <source>导出异常详细报告</source>
        <translation>Export the detailed anomaly report</translation>
    </message>
    <message>
        <source>导出KML</source>
        <translation>Export KML</translation>
    </message>
    <message>
        <source>导出异常坐标至KML文件</source>
        <translation>Export the anomaly coordinates to a KML file</translation>
    </message>
</context>
<context>
    <name>TargetDock</name>
    <message>
        <source>目标排序</source>
        <translation>Sort Targets</translation>
    </message>
    <message>
        <source>对目标进行排序</source>
        <translation>Sort the targets</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>删除目标</source>
        <translation>Delete target</translation>
    </message>
    <message>
        <source>导出列表</source>
        <translation>Export List</translation>
    </message>
    <message>
        <source>导出目标明细表</source>
        <translation>Export the target details workbook</translation>
    </message>
    <message>
        <source>钢保报表</source>
        <translation>Rebar Report</translation>
    </message>
    <message>
        <source>导出目标间距及保护层厚度明细表</source>
        <translation>Export the target spacing and cover thickness workbook</translation>
    </message>
</context>
<context>
    <name>EasyProcessDialog</name>
    <message>
        <source>处理流程文件%1第%2步“%3”参数无效，加载失败！- 093</source>
        <translation>Step %2 (%3) of the processing flow file %1 has invalid parameters; loading failed! - 093</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>批量处理参数 (*</source>
        <translation>Batch Processing Parameters (*</translation>
    </message>
    <message>
        <source>数据处理方法上移</source>
        <translation>Move processing step up</translation>
    </message>
    <message>
        <source>数据处理方法下移</source>
        <translation>Move processing step down</translation>
    </message>
    <message>
        <source>添加数据处理方法</source>
        <translation>Add processing step</translation>
    </message>
    <message>
        <source>删除数据处理方法</source>
        <translation>Delete processing step</translation>
    </message>
    <message>
        <source>加载处理流程及参数</source>
        <translation>Load processing flow and parameters</translation>
    </message>
    <message>
        <source>保存处理流程及参数</source>
        <translation>Save processing flow and parameters</translation>
    </message>
    <message>
        <source>仅处理当前文件</source>
        <translation>Process current file only</translation>
    </message>
    <message>
        <source>添加其他文件批量处理</source>
        <translation>Add other files for batch processing</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>通道%1</source>
        <translation>Channel %1</translation>
    </message>
    <message>
        <source>一键处理 - </source>
        <translation>One-Click Processing - </translation>
    </message>
    <message>
        <source>标记个数小于2，不满足规范要求！</source>
        <translation>Fewer than 2 marks: normalisation is not possible!</translation>
    </message>
    <message>
        <source>规范需插入道数过多！</source>
        <translation>Normalisation would insert too many traces!</translation>
    </message>
    <message>
        <source>规范需抽取道数过少！</source>
        <translation>Normalisation would keep too few traces!</translation>
    </message>
    <message>
        <source>请至少选择一种处理方法！</source>
        <translation>Please select at least one processing method!</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>保存处理方法</source>
        <translation>Save Processing Methods</translation>
    </message>
    <message>
        <source>保存处理流程文件</source>
        <translation>Failed to save processing flow file </translation>
    </message>
    <message>
        <source>失败！- 061</source>
        <translation>! - 061</translation>
    </message>
    <message>
        <source>选择处理流程</source>
        <translation>Select Processing Flow</translation>
    </message>
    <message>
        <source>打开处理流程文件</source>
        <translation>Failed to open processing flow file </translation>
    </message>
    <message>
        <source>失败！- 060</source>
        <translation>! - 060</translation>
    </message>
    <message>
        <source>向上</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>向下</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>加载</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>通道选择:</source>
        <translation>Select Channel:</translation>
    </message>
</context>
<context>
    <name>BatchMethodDialog</name>
    <message>
        <source>处理方法</source>
        <translation>Processing Methods</translation>
    </message>
</context>
<context>
    <name>BatchFileDialog</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation>Select Files</translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation>File Name</translation>
    </message>
    <message>
        <source>雷达文件(*%1);;EIC文件(*%2)</source>
        <translation>Radar Files (*%1);;EIC Files (*%2)</translation>
    </message>
    <message>
        <source>打开数据文件</source>
        <translation>Failed to open data file </translation>
    </message>
    <message>
        <source>失败！- 015</source>
        <translation>! - 015</translation>
    </message>
    <message>
        <source>失败！- 016</source>
        <translation>! - 016</translation>
    </message>
    <message>
        <source>失败！- 050</source>
        <translation>! - 050</translation>
    </message>
    <message>
        <source>失败！- 051</source>
        <translation>! - 051</translation>
    </message>
    <message>
        <source>以下文件不可以与当前文件一起批量处理：<byte value="xd"/>
</source>
        <translation>The following files cannot be batch processed with the current files:<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>请先选中文件！</source>
        <translation>Please select files first!</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>确认删除文件?</source>
        <translation>Delete the selected files?</translation>
    </message>
    <message>
        <source>请先添加文件！</source>
        <translation>Please add files first!</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>（通道%1）</source>
        <translation> (channel %1)</translation>
    </message>
</context>
<context>
    <name>ProcessMethodDialog</name>
    <message>
        <source>通道%1</source>
        <translation>Channel %1</translation>
    </message>
    <message>
        <source>处理信息 - </source>
        <translation>Processing History - </translation>
    </message>
    <message>
        <source>通道选择:</source>
        <translation>Select Channel:</translation>
    </message>
    <message>
        <source>零值校正</source>
        <translation>Dewow</translation>
    </message>
    <message>
        <source>零时校正</source>
        <translation>Time Zero</translation>
    </message>
    <message>
        <source>零时位置:%1</source>
        <translation>Time zero: %1</translation>
    </message>
    <message>
        <source>手动增益</source>
        <translation>Manual Gain</translation>
    </message>
    <message>
        <source>自动增益</source>
        <translation>Automatic Gain</translation>
    </message>
    <message>
        <source>补偿增益</source>
        <translation>Compensation Gain</translation>
    </message>
    <message>
        <source>指数增益</source>
        <translation>Exponential Gain</translation>
    </message>
    <message>
        <source>自适应增益</source>
        <translation>Adaptive Gain</translation>
    </message>
    <message>
        <source>FIR滤波</source>
        <translation>FIR Filter</translation>
    </message>
    <message>
        <source>IIR滤波</source>
        <translation>IIR Filter</translation>
    </message>
    <message>
        <source>滤波方式:低通</source>
        <translation>Filter: low-pass</translation>
    </message>
    <message>
        <source>滤波方式:高通</source>
        <translation>Filter: high-pass</translation>
    </message>
    <message>
        <source>滤波方式:带通</source>
        <translation>Filter: band-pass</translation>
    </message>
    <message>
        <source>滤波方式:带阻</source>
        <translation>Filter: band-stop</translation>
    </message>
    <message>
        <source>滤波方式:未知</source>
        <translation>Filter: unknown</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>低频:</source>
        <translation>Low cut: </translation>
    </message>
    <message>
        <source>高频:</source>
        <translation>High cut: </translation>
    </message>
    <message>
        <source>背景消除</source>
        <translation>Background Removal</translation>
    </message>
    <message>
        <source>类型:整体法</source>
        <translation>Type: whole profile</translation>
    </message>
    <message>
        <source>类型:滑动法</source>
        <translation>Type: sliding window</translation>
    </message>
    <message>
        <source>滑动窗口:%1</source>
        <translation>Window: %1</translation>
    </message>
    <message>
        <source>滑动平均</source>
        <translation>Running Average</translation>
    </message>
    <message>
        <source>类型:全局法</source>
        <translation>Type: global</translation>
    </message>
    <message>
        <source>类型:局部法</source>
        <translation>Type: local</translation>
    </message>
    <message>
        <source>数学运算</source>
        <translation>Math Operation</translation>
    </message>
    <message>
        <source>运算方式:差分</source>
        <translation>Operation: difference</translation>
    </message>
    <message>
        <source>运算方式:积分</source>
        <translation>Operation: integral</translation>
    </message>
    <message>
        <source>运算方式:平方</source>
        <translation>Operation: square</translation>
    </message>
    <message>
        <source>运算方式:开方</source>
        <translation>Operation: square root</translation>
    </message>
    <message>
        <source>运算方式:对数</source>
        <translation>Operation: logarithm</translation>
    </message>
    <message>
        <source>运算方式:指数</source>
        <translation>Operation: exponential</translation>
    </message>
    <message>
        <source>归一化:是</source>
        <translation>Normalised: yes</translation>
    </message>
    <message>
        <source>归一化:否</source>
        <translation>Normalised: no</translation>
    </message>
    <message>
        <source>预测卷积</source>
        <translation>Deconvolution</translation>
    </message>
    <message>
        <source>滤波器长:%1</source>
        <translation>Filter length: %1</translation>
    </message>
    <message>
        <source>预测步长:%1</source>
        <translation>Prediction step: %1</translation>
    </message>
    <message>
        <source>瞬时变换</source>
        <translation>Instantaneous Attributes</translation>
    </message>
    <message>
        <source>变换方式:瞬时幅度</source>
        <translation>Attribute: amplitude</translation>
    </message>
    <message>
        <source>变换方式:瞬时频率</source>
        <translation>Attribute: frequency</translation>
    </message>
    <message>
        <source>变换方式:瞬时相位</source>
        <translation>Attribute: phase</translation>
    </message>
    <message>
        <source>偏移归位</source>
        <translation>Migration</translation>
    </message>
    <message>
        <source>传播速度:</source>
        <translation>Velocity: </translation>
    </message>
    <message>
        <source>双曲线宽:%1</source>
        <translation>Hyperbola width: %1</translation>
    </message>
    <message>
        <source>道间距离:</source>
        <translation>Trace spacing: </translation>
    </message>
    <message>
        <source>垂直采样</source>
        <translation>Vertical Resampling</translation>
    </message>
    <message>
        <source>新采样点:%1</source>
        <translation>New samples: %1</translation>
    </message>
    <message>
        <source>水平采样</source>
        <translation>Horizontal Resampling</translation>
    </message>
    <message>
        <source>采样方式:插道</source>
        <translation>Mode: insert traces</translation>
    </message>
    <message>
        <source>插入道数:%1</source>
        <translation>Inserted traces: %1</translation>
    </message>
    <message>
        <source>采样方式:抽道</source>
        <translation>Mode: remove traces</translation>
    </message>
    <message>
        <source>抽道间隔:%1</source>
        <translation>Removal interval: %1</translation>
    </message>
    <message>
        <source>剖面翻转</source>
        <translation>Flip Profile</translation>
    </message>
    <message>
        <source>极性反转</source>
        <translation>Polarity Reversal</translation>
    </message>
    <message>
        <source>距离规范</source>
        <translation>Distance Normalisation</translation>
    </message>
    <message>
        <source>剖面截取</source>
        <translation>Cut Profile</translation>
    </message>
    <message>
        <source>时间增益</source>
        <translation>Time Gain</translation>
    </message>
    <message>
        <source>分段规范</source>
        <translation>Segment Normalisation</translation>
    </message>
</context>
<context>
    <name>HeaderCheck</name>
    <message>
        <source>无法以写入方式打开（%1）</source>
        <translation>it cannot be opened for writing (%1)</translation>
    </message>
    <message>
        <source>文件头中每道采样点数为0</source>
        <translation>The header gives 0 samples per trace</translation>
    </message>
    <message>
        <source>每道采样点数%1超过最大值%2</source>
        <translation>%1 samples per trace, more than the largest usable %2</translation>
    </message>
    <message>
        <source>时窗长度%1 ns不在0到%2 ns之间</source>
        <translation>Time window %1 ns is not between 0 and %2 ns</translation>
    </message>
    <message>
        <source>文件为空</source>
        <translation>The file is empty</translation>
    </message>
    <message>
        <source>文件只有%1字节，短于%2字节的文件头</source>
        <translation>The file has only %1 bytes, shorter than its %2-byte header</translation>
    </message>
    <message>
        <source>文件只有文件头，没有数据道</source>
        <translation>The file holds only its header, no traces</translation>
    </message>
    <message>
        <source>没有完整的数据道：文件头后只有%1字节，每道%2字节</source>
        <translation>No whole trace: only %1 bytes follow the header, a trace takes %2</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>The file does not exist</translation>
    </message>
    <message>
        <source>不是文件</source>
        <translation>Not a file</translation>
    </message>
    <message>
        <source>无法读取文件（%1）</source>
        <translation>The file cannot be read (%1)</translation>
    </message>
    <message>
        <source>磁盘已满</source>
        <translation>The disk is full</translation>
    </message>
    <message>
        <source>文件超过文件系统允许的大小</source>
        <translation>The file is larger than the file system allows</translation>
    </message>
    <message>
        <source>无法写入（%1）</source>
        <translation>The file cannot be written (%1)</translation>
    </message>
    <message>
        <source>天线频率 %1 ≠ %2 MHz</source>
        <translation>Antenna frequency %1 ≠ %2 MHz</translation>
    </message>
    <message>
        <source>采样点数 %1 ≠ %2</source>
        <translation>Samples per trace %1 ≠ %2</translation>
    </message>
    <message>
        <source>时窗长度 %1 ≠ %2 ns</source>
        <translation>Time window %1 ≠ %2 ns</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>ProgramPathDialog</name>
    <message>
        <source>留空时使用系统中找到的程序。</source>
        <translation>Leave a field empty to use the program found on the system.</translation>
    </message>
    <message>
        <source>画图:</source>
        <translation>Paint:</translation>
    </message>
    <message>
        <source>记事本:</source>
        <translation>Notepad:</translation>
    </message>
    <message>
        <source>计算器:</source>
        <translation>Calculator:</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>程序路径</source>
        <translation>Program Paths</translation>
    </message>
    <message>
        <source>未找到，请指定程序</source>
        <translation>Not found; choose a program</translation>
    </message>
    <message>
        <source>自动：%1</source>
        <translation>Automatic: %1</translation>
    </message>
    <message>
        <source>选择程序</source>
        <translation>Choose Program</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>未找到程序%1！</source>
        <translation>Program %1 was not found!</translation>
    </message>
</context>
<context>
    <name>PrivateFolder</name>
    <message>
        <source>在%1中创建临时文件夹失败！- 124</source>
        <translation>Failed to create a temporary folder in %1! - 124</translation>
    </message>
</context>
<context>
    <name>Prompt</name>
    <message>
        <source>另有%1行，见详细信息。</source>
        <translation>%1 more lines: see the details.</translation>
    </message>
    <message numerus="yes">
        <source>以下文件已存在，是否覆盖?</source>
        <translation>
            <numerusform>This file exists. Overwrite it?</numerusform>
            <numerusform>These files exist. Overwrite them?</numerusform>
        </translation>
    </message>
    <message>
        <source>询问</source>
        <translation>Question</translation>
    </message>
</context>
</TS>
