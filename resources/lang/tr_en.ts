<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>System Setting-General</source>
        <translation>System Setting-General</translation>
    </message>
    <message>
        <source>System Setting-Edit</source>
        <translation>System Setting-Edit</translation>
    </message>
    <message>
        <source>System Setting-User manage</source>
        <translation>System Setting-User manage</translation>
    </message>
    <message>
        <source>System Setting-Shortkey</source>
        <translation>System Setting-Shortkey</translation>
    </message>
    <message>
        <source>System Setting-System</source>
        <translation>System Setting-System</translation>
    </message>
    <message>
        <source>Config-Laser</source>
        <translation>Config-Laser</translation>
    </message>
    <message>
        <source>Config-Galvanometer</source>
        <translation>Config-Galvanometer</translation>
    </message>
    <message>
        <source>Config-IO</source>
        <translation>Config-IO</translation>
    </message>
    <message>
        <source>Config-Other</source>
        <translation>Config-Other</translation>
    </message>
    <message>
        <source>Config-Red light</source>
        <translation>Config-Red light</translation>
    </message>
    <message>
        <source>File save</source>
        <translation>File save</translation>
    </message>
    <message>
        <source>File edit</source>
        <translation>File edit</translation>
    </message>
    <message>
        <source>The current user does not have permission</source>
        <translation>The current user does not have permission</translation>
    </message>
    <message>
        <source>Permission%1</source>
        <translation>Permission%1</translation>
    </message>
</context>
</TS>
