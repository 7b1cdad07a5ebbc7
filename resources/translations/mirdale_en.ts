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
</TS>
