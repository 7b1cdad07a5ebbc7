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
</TS>
