<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>velmora::app::Form1</name>
    <message>
        <source>Current time</source>
        <translation>Текущее время</translation>
    </message>
</context>
</TS>
