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
</TS>
