<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>velmora::app::Form1</name>
    <message>
        <source>Current time</source>
        <translation>Hora actual</translation>
    </message>
</context>
</TS>
