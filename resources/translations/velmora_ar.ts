<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>velmora::app::Form1</name>
    <message>
        <source>Current time</source>
        <translation>الوقت الحالي</translation>
    </message>
</context>
</TS>
