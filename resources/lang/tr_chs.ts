<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>System Setting-General</source>
        <translation>系统设置-常规</translation>
    </message>
    <message>
        <source>System Setting-Edit</source>
        <translation>系统设置-编辑</translation>
    </message>
    <message>
        <source>System Setting-User manage</source>
        <translation>系统设置-用户管理</translation>
    </message>
    <message>
        <source>System Setting-Shortkey</source>
        <translation>系统设置-快捷键</translation>
    </message>
    <message>
        <source>System Setting-System</source>
        <translation>系统设置-系统</translation>
    </message>
    <message>
        <source>Config-Laser</source>
        <translation>配置-激光器</translation>
    </message>
    <message>
        <source>Config-Galvanometer</source>
        <translation>配置-振镜</translation>
    </message>
    <message>
        <source>Config-IO</source>
        <translation>配置-IO</translation>
    </message>
    <message>
        <source>Config-Other</source>
        <translation>配置-其他</translation>
    </message>
    <message>
        <source>Config-Red light</source>
        <translation>配置-红光</translation>
    </message>
    <message>
        <source>File save</source>
        <translation>文件保存</translation>
    </message>
    <message>
        <source>File edit</source>
        <translation>文件编辑</translation>
    </message>
    <message>
        <source>The current user does not have permission</source>
        <translation>当前用户没有权限</translation>
    </message>
    <message>
        <source>Permission%1</source>
        <translation>权限%1</translation>
    </message>
</context>
</TS>
