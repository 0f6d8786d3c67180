<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_CN">
<context>
    <name>ALLPenPara</name>
    <message>
        <source>材质参数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>常规参数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前笔号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>笔号名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开启</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>颜色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工数目(件)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标刻速度(mm/s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>功率(%)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电流(A)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>频率(KHZ)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MOPA脉宽(ns)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Q脉宽(us)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开光延时(us)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关光延时(us)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结束延时(us)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>拐角延时(us)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高级参数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跳转速度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mm/s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跳转延时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>us</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最大跳转延时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最大跳转距离</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>矢量打点模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每个点脉冲数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>抖动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>圆直径</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>间距</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开光滞后</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打点时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>默认值管理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设为文档默认笔号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save successful!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AboutDialog</name>
    <message>
        <source>关于</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>软件日期：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AiDialog</name>
    <message>
        <source>AI绘画</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI绘画服务暂不可用。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AnchorDialog</name>
    <message>
        <source>选择位置坐标基准</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ArrayCircularDialog</name>
    <message>
        <source>圆形阵列</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>方向</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>顺时针</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>逆时针</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>阵列数目</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>圆形半径</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始角度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>角度间距</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ArrayDialog</name>
    <message>
        <source>阵列</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使能阵列</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>禁止修改序列号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>内部阵列</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ArrayRectangleDialog</name>
    <message>
        <source>矩形阵列</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>横向数目</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>纵向数目</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>横向距离</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>纵向距离</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>间距模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按中心点距离偏移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按间隔距离偏移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AxisDirection</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AxisPerview</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CFileDialog</name>
    <message>
        <source>文件管理系统</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存储设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot copy parent folder to child folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plugin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Documents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File manage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File is not existed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please wait for the copy file to complete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sure to remove selected files?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove file faild, continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid file name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to create folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file already exists, do you want to overwrite it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy file failed,continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to delete the original file,continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to copy folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to copy file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CGpoRadioButton</name>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CInputDialog</name>
    <message>
        <source>输入框</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please input:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CLineChart</name>
    <message>
        <source>Remove all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sure to delete all nodes?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CMenuToolButton</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>T</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CMessageBox</name>
    <message>
        <source>是</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>否</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CPenMgrDock</name>
    <message>
        <source>block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pen_black</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pen_blue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pen_red</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pen_green</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pen_yellow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pen_orange</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pen_wathet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pen_purple</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使用默认参数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>序号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工数目</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>振镜速度(mm/s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>轴速度(mm/s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>功率(%)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电流(A)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>频率(KHZ)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>脉宽(ns)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Q脉宽(us)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开光延时(us)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关光延时(us)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结束延时(us)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>拐角延时(us)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>光源</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>蓝光</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>红光</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>材质名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高级设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从参数库选取参数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置为默认参数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PenId</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MCount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to apply the current pen number parameter as the default pen number parameter?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>材质参数保存失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出材质参数成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出材质参数失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入材质参数失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入材质参数成功</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CTitleBarDialog</name>
    <message>
        <source>标题</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConfigParamDlg</name>
    <message>
        <source>标刻参数配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConvertDotlineDialog</name>
    <message>
        <source>转为虚线</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>线长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>间隔</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CustomValueDialog</name>
    <message>
        <source>确认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceSettings</name>
    <message>
        <source>设备信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>软件版本：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未连接</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DisclaimerDialog</name>
    <message>
        <source>Disclaimer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>我知悉上述事项，已阅读并同意《免责声明》</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同意</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>拒绝</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please read and agree to our disclaimer first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Did not pass</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgInternalCarve</name>
    <message>
        <source>3D内雕</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3D内雕模块未安装。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DocScene</name>
    <message>
        <source>This operation will take a long time to complete. Do you want to continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DocTitle</name>
    <message>
        <source>重命名</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DocView</name>
    <message>
        <source>zoom out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zoom in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>back to center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fit Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fit Image to Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actual Size(100%)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Image at Actual Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale Image to 25%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale Image to 50%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale Image to 75%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale Image to 125%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale Image to 150%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale Image to 175%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale Image to 200%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale Image to 300%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale Image to 400%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale Image to 500%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale Image to 600%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale Image to 700%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale Image to 800%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale Image to 900%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale Image to 1000%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DocViewDock</name>
    <message>
        <source>Front Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can only open a maximum of %1 documents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Document does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File has changed, would you like to save file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文档重命名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name must not be empty nor contain &quot;/&quot;, &quot;\&quot; or &quot;..&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file already exists, do you want to replace it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3D文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove intersections</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please input space</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DownloadProgressDialog</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在下载中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EditSettingWidget</name>
    <message>
        <source>水平粘贴偏移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>垂直粘贴偏移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>平滑系数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>绘制模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存时间间隔</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分钟</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>键盘</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>微调步距</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>粗调步距</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>旋转角度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>缩放比例</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ultra low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Medium</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ultra high</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Antialiasing</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FcousStatusDlg</name>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在对焦中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>对焦完成，可以开始标刻</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>对焦失败，请手动对焦</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FilePreviewDialog</name>
    <message>
        <source>Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Look in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File type</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FillDialog</name>
    <message>
        <source>填充</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使能轮廓</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>轮廓优先</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保留对象独立</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FillWidget</name>
    <message>
        <source>使能</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>对象整体计算</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>方式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>角度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>线间距</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dual-line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Single-line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Round-line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Round-break</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Circular</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GeneralSettingWidget</name>
    <message>
        <source>程序启动时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开文档</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工作区域</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>宽度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>前景色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>背景色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固定网格间隔</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>间距</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create default file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the previous files</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HomePageWidget</name>
    <message>
        <source>新建</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ImageZoomComponent</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>绘制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查看</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>状态栏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>运动轴</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高级激光应用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>系统</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>振镜校正</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关于</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>激光打标</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定要退出吗</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>询问</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>系统显示设置发生改变,请重新启动软件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检测到高温或者设备倾斜</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>材质参数设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gallery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vector</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3D Relief</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3D Glass</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pencil</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该工具暂不可用。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MarkMgrDlgKEV</name>
    <message>
        <source>标刻状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动红光</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>连续加工</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择标刻</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>红光轮廓</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>预览(F1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>对焦(F3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>轴运动中，无法标刻！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please Add At Least One Element</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please Add At Least One doc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Graphic Element Exceeds The Marking Range, Please Check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检测到高温或者设备倾斜</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>对焦失败，请手动对焦</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已经对焦成功</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MarkSet</name>
    <message>
        <source>平面标刻</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>滚轴标刻</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>夹爪标刻</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扩幅标刻</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>批量标刻</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>浮雕标刻</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MarkSet_RUX</name>
    <message>
        <source>设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同步参数库</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标刻模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>批量填充</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>滚轴</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>周长(mm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>夹具</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>直径(mm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工件直径:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>转动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>手动调整(mm)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>材质</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>光源</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>蓝光</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>红光</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分辨率</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高度(mm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>调整</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>功率(%)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>速度(mm/s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>频率(kHz)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打点时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>us</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标刻次数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>次</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高度(mm):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动对焦</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>测高</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>手动Z轴</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>拍照定位:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>刷新</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MarkStatusDlg</name>
    <message>
        <source>加工窗口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop mark error:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>预览总时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加工总时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前预览计时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前加工时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>剩余预览计时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>剩余加工时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In Focus Indication...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请按下开关执行打标</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>预览窗口</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MaterialTestArrayDlg</name>
    <message>
        <source>材质测试阵列</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>光源选择:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>红光</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>蓝光</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最大值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最小值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>行数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列间距</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>行间距</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>坐标文字填充</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>速度mm/s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>功率%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入数据不正确</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MatrixDialog</name>
    <message>
        <source>变换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>应用复制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>应用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>退出</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MatrixLean</name>
    <message>
        <source>倾斜</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MatrixMirror</name>
    <message>
        <source>比例</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>镜像</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MatrixMove</name>
    <message>
        <source>位置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>相对移动</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MatrixRotate</name>
    <message>
        <source>角度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>中心</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>相对中心</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MatrixSize</name>
    <message>
        <source>尺寸</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MesObject</name>
    <message>
        <source>Keyboard input</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ModifyPenName</name>
    <message>
        <source>材质名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Occ3DDialog</name>
    <message>
        <source>3D浮雕</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3D浮雕模块未安装。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OutlineDialog</name>
    <message>
        <source>内外轮廓</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>偏移距离(mm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>外部</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>内部</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>角类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>直角</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>圆角</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>斜角</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PenJson</name>
    <message>
        <source>Pen %1: &quot;%2&quot; is not a whole number.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pen %1: &quot;%2&quot; is not a number.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pen %1: &quot;%2&quot; is not true or false.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pen %1: &quot;%2&quot; is not a text.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pen %1: &quot;%2&quot; is %3, outside the range %4 to %5.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is not valid JSON: %1 at offset %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file does not hold a list of pens (a JSON array).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file holds no pens.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pen %1 is not a JSON object.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file cannot be opened: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PenParamLibrary</name>
    <message>
        <source>笔号参数库</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参数库</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前参数另存为</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除被选中参数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参数设为默认值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Parameter Name Already Exists! Do You Cover The Old Parameters?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please Select A Parameter First</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot Delete Default Configs, Please Re-Select</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PenSelectDialog</name>
    <message>
        <source>按笔号选择对象</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>笔号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PickTool</name>
    <message>
        <source>Cancel select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invert Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Return To Center Point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snap grid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paster</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture Editing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert To Vectorgraph</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move bottom</source>
        <translation type="unfinished"></translation>
    </message>
</context>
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
    <message>
        <source>LeftTop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RightTop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RightBottom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LeftBottom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>调试模式写入文件成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The length of the input character must be equal to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The input character must be an integer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Integer must be greater than or equal to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Integer must be less than or equal to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Json Files (*.json)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>闭合</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Cancle</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Component file does not exist!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seal file does not exist!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>灰度图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>素描1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>素描2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>漫画</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>黑白</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>雕刻</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>浮雕</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RUX_ToolbarParts</name>
    <message>
        <source>分享到社区</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RUX Projects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帮助</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>公告</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>商城</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingDialog</name>
    <message>
        <source>系统设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Manage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shortcut key</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShapeItemWidget</name>
    <message>
        <source>图元名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图元类型</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShortKeyPropertyDialog</name>
    <message>
        <source>设置快捷键</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>功能</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>焦点在文本框时禁用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Short key conflict with:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShortcutKeysDialog</name>
    <message>
        <source>快捷键</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShortkeySettingWidget</name>
    <message>
        <source>恢复默认设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Function</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Short key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit-disabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sure to reset shork key?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SingleDeviceFinderManage</name>
    <message>
        <source>Devices detected, initializing... </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusDock</name>
    <message>
        <source>当前用户：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>零件：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>总数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>耗时：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备坐标：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备状态：</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SystemSettingWidget</name>
    <message>
        <source>语言</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择语言</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>注：修改后重启软件生效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网络设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ip地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>子网掩码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网关</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TextModifyDialog</name>
    <message>
        <source>文本修改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原文本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变化后的文本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TextSetDialog</name>
    <message>
        <source>修改文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Translate</name>
    <message>
        <source>Operation failed, please contact the supplier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Socket initialization failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>gdi+ initialization failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation timeout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Illegal content length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Illegal parameter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Content not supported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Illegal checksum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Illegal version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Illegal service</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Illegal shape</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Illegal path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Illegal shape type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Illegal plugin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Out of range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory not enough</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insufficient cache size passed in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UUID already exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UUID not exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device busy or resource occupied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insufficient permissions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not initialized</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not supported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not founded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not loaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not enabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not subscribed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aready opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aready exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aready registered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aready subscribed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aready at head</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aready at tail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aready loaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aready enabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too less items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too much items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mismatch items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode mismatch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type mismatch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Access failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parser failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Callback not set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reach eof</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retry later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid board</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid controller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid executor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Executor failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Executor not supported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No valid shape</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mark cancelled by user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not mark again during the marking process</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Marking not started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在加工中，请稍后再试！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid datamarker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No special information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Marker parameter mismatch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device state abnormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abnormal laser status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All data has been marked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Marking data is empty, unable to continue mark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to fetch data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid pen id of data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mismatch data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknow data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File is not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File is aready exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prohibit to remove default parameter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device is invalid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device id is mismatched</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device not associated with data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update FPGA failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not mark without document</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not mark without any shape</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Marking is unsupported in the original image preview mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The safety door is opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop marking signal triggered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause marking signal triggered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Laser alarm signal triggered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SaveAs file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File manage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recently used</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Reboot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Power off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Combine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Split</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UnGroup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conver to beizer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert to dotline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Split text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transform</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trim</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove intersecitons</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial number increase</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial number decrease</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial number reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sql data reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reverse selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select graphic by pen number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unlock selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unlock all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move Shape to Origin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Horizontal mirror</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vertical mirror</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show or hide paths</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View workspace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View selected objects in maximum view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View all objects in maximum view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Align left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Align right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Align top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Align bottom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Align center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vertical distribution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Horizontal distribution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vertical alignment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Horizontal alignment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arrange from the bottom left corner upwards</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arrange from the top right corner downwards</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arrange from the top right corner to the left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arrange from the bottom left corner to the right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rotation and motion test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rotation angle mark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rotation divide mark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rotation text mark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ring mark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>super ruler mark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>multifile mark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>project mark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TCP control mark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nine point correction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show grid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grid Snap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IO state</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标刻</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>预览</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>对焦</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shape Move Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shape Move dwon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shape Move left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shape Move right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shape Move Up coarsely</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shape Move dwon coarsely</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shape Move left coarsely</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shape Move right coarsely</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shape Move to center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shape rotate clockwise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shape rotate unclockwise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shape zoom in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shape zoom out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ready status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prepare to exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prepare for marking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for marking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Marking pause status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Marking in progress...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>preview in progress...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Circle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bezier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ellispe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Polyline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Polygon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Barcode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QRcode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lemniscate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spiral</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uninitialized read write function</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Protocol type not initialized</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File open failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File parsing failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameter abnormality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Communication abnormality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FPGA cannot switch to BOOT mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FPGA cannot switch to APP mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for FPGA idle timeout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No FPGA version information available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Binding failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to query board network information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>External configuration reset setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Application CRC verification error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NSTATUS set by external device due to error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User watchdog timer timeout, application does not include update module</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration reset triggered from logical array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undefined error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fixed Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sequence</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shift</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Socket</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keyboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fusion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Separate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert to line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert to arc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert to bezier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>section 3D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sharp transition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smooth transition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Symmetry transition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Direction reverse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Closed</source>
        <translation type="unfinished">闭合</translation>
    </message>
    <message>
        <source>Align</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove Node</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Node</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move Here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move XY Here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Synchronize Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Synchronize Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bitmap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arcuate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retrogression</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dashline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TrueType Font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SingleType Font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bitmap Font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom Font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conflicting with door input port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conflict with marking pause input port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conflict with laser ready input port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>与红光指示端输入端口冲突</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>与开始标刻输入端口冲突</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>与其他输入端口冲突</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conflict with stop marking output port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conflict with laser ready output port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conflict with laser power output port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>与红光指示端口冲突</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conflict with marking output port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conflict with marking end output port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conflict with laser alarm output port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conflict with laser source output port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conflict with focus output port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right bottom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left bottom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Specify location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None Leak</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Laser Leak</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Once Leak</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>YAG Laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mopa Laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QCW Laser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Align tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draw tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Object list tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Object property tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pen tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Control tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wheel line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sine line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ellipse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GS1-128 is a barcode standard, also known as UCC/EAN-128. It is a variable length code that can encode any text information containing numbers, letters, and symbols. It is further divided into three encoding methods: A, B, and C, with different encoding rules</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code 128 is a high-density linear bar code standard that can encode all ASCII character sets, including numbers, letters, symbols and Control character</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code 2 of 5 IATA encoding standard is a dual density digital encoding that can encode numbers 0-9</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code 2 of 5 Industrial encoding standard is a dual density digital encoding that can encode numbers 0-9. Each character must be an even digit number, so if the numeric character is an odd digit number, a 0 must be added before it to make it an even digit number. Code 2 of 5 Industrial coding standard also includes a Check digit to check the accuracy of coding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code 3 of 9 is a numerical coding standard consisting of numbers 0 to 9, uppercase letters A to Z, and some special characters such as spaces, minus signs, and periods</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extended Code 3 of 9 is an extended version of Code 3 of 9 coding standard, which can encode more character sets, including all ASCII characters (except Control character)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EAN-8 encoding standard is a dual density barcode composed of numbers 0 to 9. Its structure includes a 2-digit country code, a 5-digit manufacturer code, and a 1-digit checksum. Checksum can be obtained by calculating the numerical characters in the encoding to check the accuracy of the encoding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Codabar is a linear barcode standard with relatively simple coding rules, which only include numbers 0 to 9, characters $, -,:,/,., and+, as well as A~D with start always stop characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code 16K is a high-density linear barcode standard that can encode long data strings up to 128 ASCII characters. It is an extension of Code 128, with higher density and larger data capacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code 49 is a high-density two-dimensional barcode standard that can encode a large amount of data, up to 8 character sets (including numbers, letters, symbols, and Chinese characters), and each character set can encode up to 126 characters. It is a matrix barcode composed of multiple rows and columns</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code 93 is a high-density linear bar code standard, which can encode up to 47 characters, including numbers, letters, symbols and Control character. It is an extension of Code 39 with higher density and larger data capacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UPC-A barcode consists of 12 digits, of which the first 6 digits are manufacturer code, the last 5 digits are product code, and the last one is Check digit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UPC-E code is composed of 8 digits, of which the first digit is a digital system character, the eighth digit is a check digit, and the middle six digits are compressed digits. There are a total of 6 characters in the digital system, namely 0, 1, 2, 3, 4, and 7. Compressed numbers can only be used for specific sequences of numbers and cannot be generated arbitrarily</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF417 is a high-capacity two-dimensional barcode symbol system that can store a large amount of data, including text, numbers, images, and binary data, and can contain multiple lines of data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MaxiCode is characterized by high density, fast scanning, and fault tolerance. It is a circular pattern, composed of multiple rings and sectors, which contains the encoding area for storing and transmitting data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QR code is a two-dimensional code symbol system that can store various types of information such as numbers, letters, text, URLs, images, etc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data Matrix is a two-dimensional matrix barcode symbol system that can encode a large amount of data, including numbers, letters, symbols, and binary data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EAN-14 can encode 14 digits, including information such as the production date, batch number, and serial number of the product</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The encoding length of MicroPDF417 barcode is variable and can encode different types of data, including numbers, letters, symbols, and binary data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ITF-14 barcode, with a fixed length of 14 digits. The first digit is the manufacturer&apos;s code of the product, the middle digit is the identification code of the product, and the last digit is the packaging code of the product</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aztec barcode can encode a large amount of data, including text, numbers, links, images, and other types of data. It is necessary to encode according to the specified encoding rules to ensure that the generated barcode can be correctly recognized</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Micro QR is a variant of the QR code symbol system, which is a small, two-dimensional, matrix barcode symbol system</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DotCode has a variable encoding length and can encode different types of data, including numbers, letters, symbols, and binary data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The encoding length of Hanxin Code is variable and can encode different types of data, including numbers, letters, symbols, and binary data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GS1-128 is a barcode symbol system, also known as EAN-128, UCC-128, SSCC-18, consisting of an application identifier (AI) and its corresponding data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grid Matrix is a two-dimensional, variable-size square matrix symbology that is designed specifically to encode Chinese characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation succeeded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Processing is suspended, Do you want to continue processing?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The vector image file is larger than 30M and does not support import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Logged In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VariantDateWidget</name>
    <message>
        <source>日期类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>年-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>月-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>天-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>星期-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>周-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使用前导零</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日期偏移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>年偏移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>月偏移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日偏移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Weekday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day of year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Week of year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Month %1 = </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day %1 = </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Week %1 = </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Field modification</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VariantFileWidget</name>
    <message>
        <source>文件路径</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>行号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>字段号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增量</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每行标刻数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已标刻数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>循环读取</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每次读整个文件</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VariantFixWidget</name>
    <message>
        <source>文本类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>换行符</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VariantSerialNumberWidget</name>
    <message>
        <source>开始序号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前序号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最终序号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>序号增量</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>循环标刻</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每个标刻数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前标刻数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>H:mm:ss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>整点复位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>过滤以下序号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>前导零</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>序号位数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>8-base</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>10-base</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>16-base-small</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>16-base-big</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>64-base</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>custom</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VariantTimeWidget</name>
    <message>
        <source>时间类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>小时-24</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>小时-12</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分钟</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>秒钟</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间段</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使用前导零</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Field modification</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VariantWidget</name>
    <message>
        <source>Line break</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VariantWidget_RUX</name>
    <message>
        <source>文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(存在字体不支持的文本)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使能变量文本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增加</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VarintSettingDialog</name>
    <message>
        <source>变量元素</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Vision</name>
    <message>
        <source>The vision module is not installed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The vision module %1 has no entry point %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VisionMarkStatusDlg</name>
    <message>
        <source>准备中，请稍后...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WaitingDialog</name>
    <message>
        <source>Waiting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please wait for completion</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>XWidget</name>
    <message>
        <source>XWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>border</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
