<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CDataExchange</name>
    <message>
        <source>Please enter a number.</source>
        <translation>Geben Sie bitte eine Zahl ein.</translation>
    </message>
    <message>
        <source>Please enter a positive whole number.</source>
        <translation>Geben Sie bitte eine positive ganze Zahl ein.</translation>
    </message>
</context>
</TS>
