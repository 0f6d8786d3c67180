<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>ALLPenPara</name>
    <message>
        <source>材质参数</source>
        <translation>Material Parameters</translation>
    </message>
    <message>
        <source>常规参数</source>
        <translation>General parameters</translation>
    </message>
    <message>
        <source>当前笔号</source>
        <translation>Current pen number</translation>
    </message>
    <message>
        <source>笔号名称</source>
        <translation>Pen number name</translation>
    </message>
    <message>
        <source>开启</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>加工数目(件)</source>
        <translation>Processing quantity (pieces)</translation>
    </message>
    <message>
        <source>标刻速度(mm/s)</source>
        <translation>Marking speed (mm/s)</translation>
    </message>
    <message>
        <source>功率(%)</source>
        <translation>Power (%)</translation>
    </message>
    <message>
        <source>电流(A)</source>
        <translation>Current (A)</translation>
    </message>
    <message>
        <source>频率(KHZ)</source>
        <translation>Frequency (KHZ)</translation>
    </message>
    <message>
        <source>MOPA脉宽(ns)</source>
        <translation>MOPA pulse width (ns)</translation>
    </message>
    <message>
        <source>Q脉宽(us)</source>
        <translation>Q pulse width (us)</translation>
    </message>
    <message>
        <source>开光延时(us)</source>
        <translation>Light-on delay (us)</translation>
    </message>
    <message>
        <source>关光延时(us)</source>
        <translation>Light off delay (us)</translation>
    </message>
    <message>
        <source>结束延时(us)</source>
        <translation>End delay (us)</translation>
    </message>
    <message>
        <source>拐角延时(us)</source>
        <translation>Corner delay (us)</translation>
    </message>
    <message>
        <source>高级参数</source>
        <translation>Advanced parameters</translation>
    </message>
    <message>
        <source>跳转速度</source>
        <translation>Jump speed</translation>
    </message>
    <message>
        <source>mm/s</source>
        <translation>mm/s</translation>
    </message>
    <message>
        <source>跳转延时</source>
        <translation>Jump delay</translation>
    </message>
    <message>
        <source>us</source>
        <translation>us</translation>
    </message>
    <message>
        <source>最大跳转延时</source>
        <translation>Maximum jump delay</translation>
    </message>
    <message>
        <source>最大跳转距离</source>
        <translation>Maximum jump distance</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>矢量打点模式</source>
        <translation>Vector dot pattern</translation>
    </message>
    <message>
        <source>每个点脉冲数</source>
        <translation>Number of pulses per point</translation>
    </message>
    <message>
        <source>抖动</source>
        <translation>Dither</translation>
    </message>
    <message>
        <source>圆直径</source>
        <translation>Circle diameter</translation>
    </message>
    <message>
        <source>间距</source>
        <translation>Spacing</translation>
    </message>
    <message>
        <source>开光滞后</source>
        <translation>Switching delay</translation>
    </message>
    <message>
        <source>打点时间</source>
        <translation>Dotting time</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>默认值管理</source>
        <translation>Default value management</translation>
    </message>
    <message>
        <source>设为文档默认笔号</source>
        <translation>Set as default document pen number</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>save successful!</source>
        <translation>save successful!</translation>
    </message>
</context>
<context>
    <name>AboutDialog</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>软件日期：</source>
        <translation>Software date:</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>软件版本：</source>
        <translation>Software version:</translation>
    </message>
    <message>
        <source>固件版本：</source>
        <translation>Firmware version:</translation>
    </message>
    <message>
        <source>应用升级</source>
        <translation>Application upgrade</translation>
    </message>
    <message>
        <source>固件升级</source>
        <translation>Firmware upgrade</translation>
    </message>
</context>
<context>
    <name>AdjustHeightThreadDlg</name>
    <message>
        <source>调整焦距</source>
        <translation>Adjust Focus</translation>
    </message>
    <message>
        <source>正在调整焦距...</source>
        <translation>Adjusting the focus...</translation>
    </message>
    <message>
        <source>当前焦距:</source>
        <translation>Current focus:</translation>
    </message>
</context>
<context>
    <name>AiDialog</name>
    <message>
        <source>AI绘画</source>
        <translation type="vanished">AI painting</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="vanished">Close</translation>
    </message>
    <message>
        <source>AI绘画服务暂不可用。</source>
        <translation>The AI painting service is not available.</translation>
    </message>
    <message>
        <source>AI Painting</source>
        <translation>AI Painting</translation>
    </message>
</context>
<context>
    <name>AnchorDialog</name>
    <message>
        <source>选择位置坐标基准</source>
        <translation>Choose the reference point</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>AppTitleWidget</name>
    <message>
        <source>还原</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Maximize</translation>
    </message>
</context>
<context>
    <name>ArrayCircularDialog</name>
    <message>
        <source>圆形阵列</source>
        <translation>Circular array</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>顺时针</source>
        <translation>Clockwise</translation>
    </message>
    <message>
        <source>逆时针</source>
        <translation>Counterclockwise</translation>
    </message>
    <message>
        <source>阵列数目</source>
        <translation>Number of arrays</translation>
    </message>
    <message>
        <source>圆形半径</source>
        <translation>Circle radius</translation>
    </message>
    <message>
        <source>开始角度</source>
        <translation>Start Angle</translation>
    </message>
    <message>
        <source>角度间距</source>
        <translation>Angular spacing</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ArrayDialog</name>
    <message>
        <source>阵列</source>
        <translation>Array</translation>
    </message>
    <message>
        <source>使能阵列</source>
        <translation type="vanished">Enable array</translation>
    </message>
    <message>
        <source>禁止修改序列号</source>
        <translation type="vanished">Disable serial number modification</translation>
    </message>
    <message>
        <source>内部阵列</source>
        <translation>Inner array</translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="vanished">Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>矩形</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>圆形</source>
        <translation>Round</translation>
    </message>
    <message>
        <source>轨迹</source>
        <translation>Trajectory</translation>
    </message>
    <message>
        <source>横向数目</source>
        <translation>Horizontal number</translation>
    </message>
    <message>
        <source>纵向数目</source>
        <translation>Vertical number</translation>
    </message>
    <message>
        <source>横向距离</source>
        <translation>Horizontal distance</translation>
    </message>
    <message>
        <source>纵向距离</source>
        <translation>Longitudinal distance</translation>
    </message>
    <message>
        <source>间距模式</source>
        <translation>Spacing mode</translation>
    </message>
    <message>
        <source>按中心点距离偏移</source>
        <translation>Offset by center distance</translation>
    </message>
    <message>
        <source>按间隔距离偏移</source>
        <translation>Offset by interval distance</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>阵列数目</source>
        <translation>Number of arrays</translation>
    </message>
    <message>
        <source>圆形半径</source>
        <translation>Circle radius</translation>
    </message>
    <message>
        <source>开始角度(°)</source>
        <translation>Start angle (°)</translation>
    </message>
    <message>
        <source>角度间距(°)</source>
        <translation>Angular spacing (°)</translation>
    </message>
    <message>
        <source>禁止修改序列号内容</source>
        <translation>Modification of serial number content is prohibited</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>ArrayRectangleDialog</name>
    <message>
        <source>矩形阵列</source>
        <translation>Rectangular array</translation>
    </message>
    <message>
        <source>横向数目</source>
        <translation>Horizontal number</translation>
    </message>
    <message>
        <source>纵向数目</source>
        <translation>Vertical number</translation>
    </message>
    <message>
        <source>横向距离</source>
        <translation>Horizontal distance</translation>
    </message>
    <message>
        <source>纵向距离</source>
        <translation>Longitudinal distance</translation>
    </message>
    <message>
        <source>间距模式</source>
        <translation>Spacing mode</translation>
    </message>
    <message>
        <source>按中心点距离偏移</source>
        <translation>Offset by center distance</translation>
    </message>
    <message>
        <source>按间隔距离偏移</source>
        <translation>Offset by interval distance</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>AxisDirection</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>AxisPerview</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>AxisSettingDialog</name>
    <message>
        <source>扩展轴配置</source>
        <translation>Extension axis configuration</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>扩展轴参数页尚未提供，确定不会更改参数。</source>
        <translation type="vanished">The extension axis pages are not available yet; Confirm leaves the parameters unchanged.</translation>
    </message>
    <message>
        <source>Marking Parameter Settings While Rotating</source>
        <translation>Marking Parameter Settings While Rotating</translation>
    </message>
    <message>
        <source>Axis</source>
        <translation>Axis</translation>
    </message>
</context>
<context>
    <name>AxisSettingWidget</name>
    <message>
        <source>轴ID</source>
        <translation>Axis ID</translation>
    </message>
    <message>
        <source>每转脉冲数</source>
        <translation>Pulses per revolution</translation>
    </message>
    <message>
        <source>每转距离</source>
        <translation>Distance per revolution</translation>
    </message>
    <message>
        <source>减速比</source>
        <translation>Reduction ratio</translation>
    </message>
    <message>
        <source>电机启动速度</source>
        <translation>Motor starting speed</translation>
    </message>
    <message>
        <source>电机运行速度</source>
        <translation>Motor running speed</translation>
    </message>
    <message>
        <source>电机加速度</source>
        <translation>Motor acceleration</translation>
    </message>
    <message>
        <source>最小坐标</source>
        <translation>Minimum coordinate</translation>
    </message>
    <message>
        <source>最大坐标</source>
        <translation>Maximum coordinate</translation>
    </message>
    <message>
        <source>间隙补偿</source>
        <translation>Gap compensation</translation>
    </message>
    <message>
        <source>驱动周期</source>
        <translation>Drive cycle</translation>
    </message>
    <message>
        <source>驱动启动脉宽</source>
        <translation>Driver start pulse width</translation>
    </message>
    <message>
        <source>驱动运行脉宽</source>
        <translation>Drive running pulse width</translation>
    </message>
    <message>
        <source>驱动待机脉宽</source>
        <translation>Drive standby pulse width</translation>
    </message>
    <message>
        <source>反转</source>
        <translation>Reversal</translation>
    </message>
    <message>
        <source>旋转轴</source>
        <translation>Rotation axis</translation>
    </message>
    <message>
        <source>使能限位</source>
        <translation>Enable limit</translation>
    </message>
    <message>
        <source>零点使能</source>
        <translation>Zero point enable</translation>
    </message>
    <message>
        <source>回零启动速度</source>
        <translation>Homing start speed</translation>
    </message>
    <message>
        <source>回零运行速度</source>
        <translation>Homing running speed</translation>
    </message>
    <message>
        <source>回零加速度</source>
        <translation>Homing acceleration</translation>
    </message>
    <message>
        <source>回零偏移</source>
        <translation>Homing offset</translation>
    </message>
    <message>
        <source>回零超时</source>
        <translation>Homing timeout</translation>
    </message>
    <message>
        <source>回零反转</source>
        <translation>Back to zero reversal</translation>
    </message>
    <message>
        <source>精确回零</source>
        <translation>Precise homing</translation>
    </message>
    <message>
        <source>电平</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>测试</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>移动</source>
        <translation>Move</translation>
    </message>
    <message>
        <source>运行</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>angle</source>
        <translation>angle</translation>
    </message>
    <message>
        <source>pulse</source>
        <translation>pulse</translation>
    </message>
    <message>
        <source>The commanded distance must be greater than 0</source>
        <translation>The commanded distance must be greater than 0</translation>
    </message>
    <message>
        <source>Axis calibration</source>
        <translation>Axis calibration</translation>
    </message>
    <message>
        <source>Please input the actual distance of movement</source>
        <translation>Please input the actual distance of movement</translation>
    </message>
    <message>
        <source>运行中…</source>
        <translation>Running…</translation>
    </message>
    <message>
        <source>运行完成</source>
        <translation>Run finished</translation>
    </message>
    <message>
        <source>运行失败：</source>
        <translation>Run failed: </translation>
    </message>
</context>
<context>
    <name>AxisShowWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set Up</translation>
    </message>
</context>
<context>
    <name>AxisTurnDialog</name>
    <message>
        <source>手动调整</source>
        <translation>Manual Adjustment</translation>
    </message>
    <message>
        <source>正在调整中...</source>
        <translation>Adjusting...</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>轴的每圈脉冲数必须大于0，未移动。</source>
        <translation>The axis&apos;s pulses per revolution must be greater than 0; nothing was moved.</translation>
    </message>
    <message>
        <source>工件直径必须大于0，未移动。</source>
        <translation>The workpiece diameter must be greater than 0; nothing was moved.</translation>
    </message>
    <message>
        <source>轴的每圈距离必须大于0，未移动。</source>
        <translation>The axis&apos;s distance per revolution must be greater than 0; nothing was moved.</translation>
    </message>
    <message>
        <source>移动距离换算出的脉冲数超出范围，未移动。</source>
        <translation>The pulse count of this distance is out of range; nothing was moved.</translation>
    </message>
    <message>
        <source>自动对焦</source>
        <translation>Autofocus</translation>
    </message>
    <message>
        <source>对焦失败</source>
        <translation>Focus failed</translation>
    </message>
</context>
<context>
    <name>AxisWidget</name>
    <message>
        <source>扩展轴1</source>
        <translation>Extension axis 1</translation>
    </message>
    <message>
        <source>扩展轴配置</source>
        <translation>Extension axis configuration</translation>
    </message>
    <message>
        <source>相对位置</source>
        <translation>Relative position</translation>
    </message>
    <message>
        <source>是否回零</source>
        <translation>Whether back to zero</translation>
    </message>
    <message>
        <source>移动</source>
        <translation>Move</translation>
    </message>
</context>
<context>
    <name>BarPropertyDialog</name>
    <message>
        <source>图标</source>
        <translation>Icon</translation>
    </message>
    <message>
        <source>条码属性</source>
        <translation>Barcode attributes</translation>
    </message>
    <message>
        <source>上边距</source>
        <translation>Top margin</translation>
    </message>
    <message>
        <source>下边距</source>
        <translation>Bottom margin</translation>
    </message>
    <message>
        <source>左边距</source>
        <translation>Left margin</translation>
    </message>
    <message>
        <source>右边距</source>
        <translation>Right margin</translation>
    </message>
    <message>
        <source>模块宽度</source>
        <translation>Module width</translation>
    </message>
    <message>
        <source>反转</source>
        <translation>Reversal</translation>
    </message>
    <message>
        <source>校验位</source>
        <translation>Check bit</translation>
    </message>
    <message>
        <source>明码属性</source>
        <translation>Plain code attributes</translation>
    </message>
    <message>
        <source>字体选择</source>
        <translation>Font selection</translation>
    </message>
    <message>
        <source>笔号</source>
        <translation>Pen number</translation>
    </message>
    <message>
        <source>字号</source>
        <translation>Font size</translation>
    </message>
    <message>
        <source>字间距</source>
        <translation>Word spacing</translation>
    </message>
    <message>
        <source>X偏移</source>
        <translation>X Offset</translation>
    </message>
    <message>
        <source>Y偏移</source>
        <translation>Y Offset</translation>
    </message>
    <message>
        <source>填充</source>
        <translation>Filling</translation>
    </message>
    <message>
        <source>自定义文本</source>
        <translation>Custom text</translation>
    </message>
    <message>
        <source>#字符 ?删除 %校验 /换行</source>
        <translation>#Character ?delete %check /newline</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Application</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>BarWidget</name>
    <message>
        <source>条码类型</source>
        <translation>Barcode type</translation>
    </message>
    <message>
        <source>填充</source>
        <translation>Filling</translation>
    </message>
    <message>
        <source>样式</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>输出</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>反转</source>
        <translation>Reversal</translation>
    </message>
    <message>
        <source>显示文字</source>
        <translation>Display text</translation>
    </message>
    <message>
        <source>字体</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>笔号</source>
        <translation>Pen number</translation>
    </message>
    <message>
        <source>字号(PT)</source>
        <translation>Font size (PT)</translation>
    </message>
    <message>
        <source>更多设置</source>
        <translation>More settings</translation>
    </message>
</context>
<context>
    <name>CDlgAxisSplitMark</name>
    <message>
        <source>旋转分割标刻</source>
        <translation>Rotation split marking</translation>
    </message>
    <message>
        <source>扩展轴</source>
        <translation>Extension axis</translation>
    </message>
    <message>
        <source>运动步长(mm)</source>
        <translation>Movement step length(mm)</translation>
    </message>
    <message>
        <source>工件直径(mm)</source>
        <translation>Workpiece diameter(mm)</translation>
    </message>
    <message>
        <source>←</source>
        <translation>←</translation>
    </message>
    <message>
        <source>→</source>
        <translation>→</translation>
    </message>
    <message>
        <source>扩展轴校正归零</source>
        <translation>Extension axis calibration zeroing</translation>
    </message>
    <message>
        <source>急停</source>
        <translation>Emergency stop</translation>
    </message>
    <message>
        <source>选择加工</source>
        <translation>Select processing</translation>
    </message>
    <message>
        <source>连续加工</source>
        <translation>Continuous processing</translation>
    </message>
    <message>
        <source>按分割线标刻</source>
        <translation>Mark by dividing line</translation>
    </message>
    <message>
        <source>红光完成回起始点</source>
        <translation>Return to start after red light</translation>
    </message>
    <message>
        <source>标刻完成回起始点</source>
        <translation>Return to start after marking</translation>
    </message>
    <message>
        <source>分割线预览</source>
        <translation>Dividing line preview</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>红光</source>
        <translation>Red light</translation>
    </message>
    <message>
        <source>标刻</source>
        <translation>Marking</translation>
    </message>
    <message>
        <source>标刻状态：</source>
        <translation>Marking status:</translation>
    </message>
    <message>
        <source>滚轴</source>
        <translation>Roller</translation>
    </message>
    <message>
        <source>夹爪</source>
        <translation>Clamp</translation>
    </message>
    <message>
        <source>运动步长不能小于0.01mm，未生成分割线。</source>
        <translation>The step must be at least 0.01 mm; no dividing lines were proposed.</translation>
    </message>
    <message>
        <source>Processing is suspended, Do you want to continue processing?</source>
        <translation>Processing is suspended, Do you want to continue processing?</translation>
    </message>
    <message>
        <source>Marking(F2)</source>
        <translation>Marking(F2)</translation>
    </message>
    <message>
        <source>RedLight(F1)</source>
        <translation>RedLight(F1)</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
</context>
<context>
    <name>CDocThumbnailItem</name>
    <message>
        <source>新建项目</source>
        <translation>New project</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>打开文件位置</source>
        <translation>Show in folder</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>移至回收站</source>
        <translation>Move to trash</translation>
    </message>
    <message>
        <source>文件&apos;%1&apos;已存在!</source>
        <translation>The file &apos;%1&apos; already exists!</translation>
    </message>
    <message>
        <source>&apos;%1&apos;不是合法的文件名!</source>
        <translation>&apos;%1&apos; is not a valid file name!</translation>
    </message>
    <message>
        <source>重命名文件失败!</source>
        <translation>The file could not be renamed!</translation>
    </message>
    <message>
        <source>确定要移动该文档到回收站吗?</source>
        <translation>Move this document to the trash?</translation>
    </message>
    <message>
        <source>移动文档到回收站失败!</source>
        <translation>The document could not be moved to the trash!</translation>
    </message>
</context>
<context>
    <name>CFileDialog</name>
    <message>
        <source>文件管理系统</source>
        <translation>Document management system</translation>
    </message>
    <message>
        <source>存储设备</source>
        <translation>Storage devices</translation>
    </message>
    <message>
        <source>文件列表</source>
        <translation>File list</translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>文件类型</source>
        <translation>File type</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Failed to create folder</source>
        <translation>Failed to create folder</translation>
    </message>
    <message>
        <source>The file already exists, do you want to overwrite it?</source>
        <translation>The file already exists, do you want to overwrite it?</translation>
    </message>
    <message>
        <source>Copy file failed,continue?</source>
        <translation>Copy file failed, continue?</translation>
    </message>
    <message>
        <source>Failed to delete the original file,continue?</source>
        <translation>Failed to delete the original file, continue?</translation>
    </message>
    <message>
        <source>Cannot copy parent folder to child folder</source>
        <translation>Cannot copy parent folder to child folder</translation>
    </message>
    <message>
        <source>Failed to copy folder</source>
        <translation>Failed to copy folder</translation>
    </message>
    <message>
        <source>Failed to copy file</source>
        <translation>Failed to copy file</translation>
    </message>
    <message>
        <source>User data</source>
        <translation>User data</translation>
    </message>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Plugin</source>
        <translation>Plugin</translation>
    </message>
    <message>
        <source>Documents</source>
        <translation>Documents</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>Save file</translation>
    </message>
    <message>
        <source>File manage</source>
        <translation>File manage</translation>
    </message>
    <message>
        <source>File dialog</source>
        <translation>File dialog</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>New folder</source>
        <translation>New folder</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Please wait for the copy file to complete</source>
        <translation>Please wait for the copy file to complete</translation>
    </message>
    <message>
        <source>Copy file</source>
        <translation>Copy file</translation>
    </message>
    <message>
        <source>Sure to remove selected files?</source>
        <translation>Sure to remove selected files?</translation>
    </message>
    <message>
        <source>Invalid file name</source>
        <translation>Invalid file name</translation>
    </message>
    <message>
        <source>Rename failed</source>
        <translation>Rename failed</translation>
    </message>
    <message>
        <source>File does not exist</source>
        <translation>File does not exist</translation>
    </message>
    <message>
        <source>Remove file failed, continue?</source>
        <translation>Remove file failed, continue?</translation>
    </message>
</context>
<context>
    <name>CGpoRadioButton</name>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>CHomePageDlg</name>
    <message>
        <source>视频</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>热门</source>
        <translation>Hot</translation>
    </message>
    <message>
        <source>查看更多视频</source>
        <translation>More videos</translation>
    </message>
    <message>
        <source>查看更多热门</source>
        <translation>More hot news</translation>
    </message>
    <message>
        <source> 主页</source>
        <translation> Home</translation>
    </message>
    <message>
        <source> 打开</source>
        <translation> Open</translation>
    </message>
</context>
<context>
    <name>CInputDialog</name>
    <message>
        <source>输入框</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>请输入</source>
        <translation>Please enter</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Please input:</source>
        <translation>Please input:</translation>
    </message>
</context>
<context>
    <name>CLineChart</name>
    <message>
        <source>Remove all</source>
        <translation>Remove all</translation>
    </message>
    <message>
        <source>Sure to delete all nodes?</source>
        <translation>Sure to delete all nodes?</translation>
    </message>
</context>
<context>
    <name>CMenuToolButton</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
</context>
<context>
    <name>CMessageBox</name>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>CPenMgrDock</name>
    <message>
        <source>使用默认参数</source>
        <translation>Using default parameters</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>加工数目</source>
        <translation>Processing quantity</translation>
    </message>
    <message>
        <source>振镜速度(mm/s)</source>
        <translation>Galvanometer speed (mm/s)</translation>
    </message>
    <message>
        <source>轴速度(mm/s)</source>
        <translation>Axis speed (mm/s)</translation>
    </message>
    <message>
        <source>功率(%)</source>
        <translation>Power (%)</translation>
    </message>
    <message>
        <source>电流(A)</source>
        <translation>Current (A)</translation>
    </message>
    <message>
        <source>频率(KHZ)</source>
        <translation>Frequency (KHZ)</translation>
    </message>
    <message>
        <source>脉宽(ns)</source>
        <translation>Pulse width (ns)</translation>
    </message>
    <message>
        <source>Q脉宽(us)</source>
        <translation>Q pulse width (us)</translation>
    </message>
    <message>
        <source>开光延时(us)</source>
        <translation>Light-on delay (us)</translation>
    </message>
    <message>
        <source>关光延时(us)</source>
        <translation>Light off delay (us)</translation>
    </message>
    <message>
        <source>结束延时(us)</source>
        <translation>End delay (us)</translation>
    </message>
    <message>
        <source>拐角延时(us)</source>
        <translation>Corner delay (us)</translation>
    </message>
    <message>
        <source>光源</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>蓝光</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>红光</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>材质名称</source>
        <translation>Material name</translation>
    </message>
    <message>
        <source>高级设置</source>
        <translation>Advanced settings</translation>
    </message>
    <message>
        <source>从参数库选取参数</source>
        <translation>Select parameters from the library</translation>
    </message>
    <message>
        <source>设置为默认参数</source>
        <translation>Set as default parameters</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>PenId</source>
        <translation>PenId</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>MCount</source>
        <translation>MCount</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Power</translation>
    </message>
    <message>
        <source>Are you sure to apply the current pen number parameter as the default pen number parameter?</source>
        <translation>Are you sure to apply the current pen number parameter as the default pen number parameter?</translation>
    </message>
    <message>
        <source>材质参数保存失败</source>
        <translation>Failed to save material parameters</translation>
    </message>
    <message>
        <source>导出材质参数成功</source>
        <translation>Export material parameters successfully</translation>
    </message>
    <message>
        <source>导出材质参数失败</source>
        <translation>Failed to export material parameters</translation>
    </message>
    <message>
        <source>导入材质参数失败</source>
        <translation>Failed to import material parameters</translation>
    </message>
    <message>
        <source>导入材质参数成功</source>
        <translation>Importing material parameters successfully</translation>
    </message>
    <message>
        <source>导入...</source>
        <translation>Import...</translation>
    </message>
    <message>
        <source>从 JSON 文件读取笔号列表</source>
        <translation>Read the pen list from a JSON file</translation>
    </message>
    <message>
        <source>导出...</source>
        <translation>Export...</translation>
    </message>
    <message>
        <source>把笔号列表保存为 JSON 文件</source>
        <translation>Save the pen list as a JSON file</translation>
    </message>
    <message>
        <source>材质参数已修改，是否保存？</source>
        <translation>The material parameters have changed. Save them?</translation>
    </message>
</context>
<context>
    <name>CTitleBarDialog</name>
    <message>
        <source>标题</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>CalSpectDlg</name>
    <message>
        <source>计算比例</source>
        <translation>Calculate the ratio</translation>
    </message>
    <message>
        <source>目标标刻尺寸</source>
        <translation>Target marking size</translation>
    </message>
    <message>
        <source>实际标刻尺寸</source>
        <translation>Actual marking size</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CameraMgr</name>
    <message>
        <source>摄像头未启动</source>
        <translation>Camera not started</translation>
    </message>
    <message>
        <source>图片捕获失败</source>
        <translation>Image capture failed</translation>
    </message>
    <message>
        <source>相机正在工作，稍后重试！</source>
        <translation>The camera is working, try again later!</translation>
    </message>
    <message>
        <source>获取相机图像错误，请重试！</source>
        <translation>Error in obtaining camera image, please try again!</translation>
    </message>
    <message>
        <source>相机未启动</source>
        <translation>Camera not started</translation>
    </message>
    <message>
        <source>相机未连接，请检查后重试！</source>
        <translation>The camera is not connected, please check and try again!</translation>
    </message>
    <message>
        <source>获取相机图像失败！</source>
        <translation>Failed to obtain camera image!</translation>
    </message>
    <message>
        <source>获取相机图像超时，请重试！</source>
        <translation>Getting camera image timed out, please try again!</translation>
    </message>
    <message>
        <source>相机错误：</source>
        <translation>Camera error:</translation>
    </message>
</context>
<context>
    <name>CircleWidget</name>
    <message>
        <source>开始角度(°)</source>
        <translation>Start angle (°)</translation>
    </message>
    <message>
        <source>扫描角度(°)</source>
        <translation>Scan angle (°)</translation>
    </message>
    <message>
        <source>顺时针</source>
        <translation>Clockwise</translation>
    </message>
</context>
<context>
    <name>CodePage</name>
    <message>
        <source>没有安装字体，条码的文字无法设置</source>
        <translation>No font is installed, so the code&apos;s text cannot be set</translation>
    </message>
</context>
<context>
    <name>ComponentDlg</name>
    <message>
        <source>常用组件</source>
        <translation>Common components</translation>
    </message>
</context>
<context>
    <name>ConfigField</name>
    <message>
        <source>使用矫正文件</source>
        <translation>Using correction files</translation>
    </message>
    <message>
        <source>振镜区域</source>
        <translation>Galvanometer area</translation>
    </message>
    <message>
        <source>振镜幅面</source>
        <translation>Galvanometer size</translation>
    </message>
    <message>
        <source>工作区域</source>
        <translation>Work area</translation>
    </message>
    <message>
        <source>偏移X</source>
        <translation>Offset X</translation>
    </message>
    <message>
        <source>最长线长</source>
        <translation>Maximum line length</translation>
    </message>
    <message>
        <source>偏移Y</source>
        <translation>Offset Y</translation>
    </message>
    <message>
        <source>关光距离</source>
        <translation>Light-off distance</translation>
    </message>
    <message>
        <source>旋转角度</source>
        <translation>Rotation angle</translation>
    </message>
    <message>
        <source>XY互换</source>
        <translation>Swap XY</translation>
    </message>
    <message>
        <source>X反向</source>
        <translation>X Reverse</translation>
    </message>
    <message>
        <source>Y反向</source>
        <translation>Y Reverse</translation>
    </message>
    <message>
        <source>手工校正</source>
        <translation>Manual Correction</translation>
    </message>
    <message>
        <source>比例</source>
        <translation>Proportion</translation>
    </message>
    <message>
        <source>重置校正参数</source>
        <translation>Reset calibration parameters</translation>
    </message>
    <message>
        <source>加工后去向</source>
        <translation>Destination after processing</translation>
    </message>
    <message>
        <source>不移动</source>
        <translation>No movement</translation>
    </message>
    <message>
        <source>振镜中心</source>
        <translation>Galvanometer center</translation>
    </message>
    <message>
        <source>对象左上角</source>
        <translation>Upper left corner of object</translation>
    </message>
    <message>
        <source>对象右上角</source>
        <translation>Upper right corner of object</translation>
    </message>
    <message>
        <source>对象右下角</source>
        <translation>Lower right corner of object</translation>
    </message>
    <message>
        <source>对象左下角</source>
        <translation>Lower left corner of object</translation>
    </message>
    <message>
        <source>指定位置</source>
        <translation>Specify location</translation>
    </message>
    <message>
        <source>标刻最大区域</source>
        <translation>Mark maximum area</translation>
    </message>
    <message>
        <source>计算推荐值</source>
        <translation>Calculate recommended values</translation>
    </message>
    <message>
        <source>九点校正</source>
        <translation>Nine-point calibration</translation>
    </message>
    <message>
        <source>标刻校正图形</source>
        <translation>Marking correction pattern</translation>
    </message>
    <message>
        <source>scope</source>
        <translation>scope</translation>
    </message>
    <message>
        <source>该功能暂不可用。</source>
        <translation>This function is not available yet.</translation>
    </message>
    <message>
        <source>Cali files</source>
        <translation>Cali files</translation>
    </message>
    <message>
        <source>Please select the file to open</source>
        <translation>Please select the file to open</translation>
    </message>
    <message>
        <source>是否使用视觉进行九点校正?</source>
        <translation>Is visual correction used for nine point calibration?</translation>
    </message>
</context>
<context>
    <name>ConfigFieldDialog</name>
    <message>
        <source>区域</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>红光源</source>
        <translation>Red light source</translation>
    </message>
    <message>
        <source>蓝光源</source>
        <translation>Blue light source</translation>
    </message>
    <message>
        <source>最佳焦距</source>
        <translation>Best focal length</translation>
    </message>
    <message>
        <source>获取高度</source>
        <translation>Get altitude</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>(当前为大场镜)</source>
        <translation> - Current lens: Larger Field</translation>
    </message>
    <message>
        <source>(当前为小场镜)</source>
        <translation> - Current lens: Smaller Field</translation>
    </message>
    <message>
        <source>校正文件无效!</source>
        <translation>Invalid correction file!</translation>
    </message>
    <message>
        <source>保存参数到板卡失败</source>
        <translation>Failed to save parameters to the board</translation>
    </message>
</context>
<context>
    <name>ConfigHCalibDialog</name>
    <message>
        <source>相机测高校正</source>
        <translation>Camera height calibration</translation>
    </message>
    <message>
        <source>注：</source>
        <translation>Note:</translation>
    </message>
    <message>
        <source>以最低点为零点开始校正，如果电机没有限位，请手动回零。</source>
        <translation>The calibration starts with the lowest point as zero. If the motor has no limit switch, return it to zero by hand.</translation>
    </message>
    <message>
        <source>自动回零</source>
        <translation>Return to zero automatically</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>开始校正</source>
        <translation>Start calibration</translation>
    </message>
    <message>
        <source>请前往[设备信息-&gt;Z轴]设置最小和最大坐标。</source>
        <translation>Please set the minimum and maximum coordinates under [Device information-&gt;Z axis].</translation>
    </message>
    <message>
        <source>已经回到零点，点确认开始校正。</source>
        <translation>Returned to zero. Click Yes to start the calibration.</translation>
    </message>
    <message>
        <source>请手动回零，回零完毕后，点确认开始校正。</source>
        <translation>Please return to zero by hand, then click Yes to start the calibration.</translation>
    </message>
    <message>
        <source>当前位置校正失败，请重试。</source>
        <translation>The calibration failed at this position. Please try again.</translation>
    </message>
    <message>
        <source>%1 秒后将自动重试</source>
        <translation>Retrying automatically in %1 s</translation>
    </message>
    <message>
        <source>校正完毕，可以关闭窗口。</source>
        <translation>Calibration completed. You can close the window.</translation>
    </message>
</context>
<context>
    <name>ConfigLaserControl</name>
    <message>
        <source>激光器类型</source>
        <translation>Laser type</translation>
    </message>
    <message>
        <source>测试激光</source>
        <translation>Test laser</translation>
    </message>
    <message>
        <source>不检测激光器反馈信号</source>
        <translation>Do not detect laser feedback signal</translation>
    </message>
    <message>
        <source>使能预电离</source>
        <translation>Enable preionization</translation>
    </message>
    <message>
        <source>脉冲宽度</source>
        <translation>Pulse width</translation>
    </message>
    <message>
        <source>脉冲频率</source>
        <translation>Pulse frequency</translation>
    </message>
    <message>
        <source>使能CO2首脉冲抑制</source>
        <translation>Enable CO2 first pulse suppression</translation>
    </message>
    <message>
        <source>首脉冲抑制起始功率</source>
        <translation>First pulse suppression starting power</translation>
    </message>
    <message>
        <source>首脉冲抑制功率增量</source>
        <translation>First pulse suppression power increment</translation>
    </message>
    <message>
        <source>功率映射</source>
        <translation>Power mapping</translation>
    </message>
    <message>
        <source>漏光处理</source>
        <translation>Light leakage processing</translation>
    </message>
    <message>
        <source>模拟输出</source>
        <translation>Analog output</translation>
    </message>
    <message>
        <source>使能功率模拟口输出</source>
        <translation>Enable power analog output</translation>
    </message>
    <message>
        <source>Q脉宽</source>
        <translation>Q Pulse width</translation>
    </message>
    <message>
        <source>最小Q脉宽</source>
        <translation>Minimum Q pulse width</translation>
    </message>
    <message>
        <source>最大Q脉宽</source>
        <translation>Maximum Q pulse width</translation>
    </message>
    <message>
        <source>开关</source>
        <translation>Switch</translation>
    </message>
    <message>
        <source>使能violet首脉冲抑制</source>
        <translation>Enable violet first pulse suppression</translation>
    </message>
    <message>
        <source>当首脉冲抑制结束时开Q开关</source>
        <translation>When the first pulse suppression ends, the Q switch is turned on</translation>
    </message>
    <message>
        <source>脉宽反转</source>
        <translation>Pulse width inversion</translation>
    </message>
    <message>
        <source>使能脉冲宽度设置</source>
        <translation>Enable pulse width setting</translation>
    </message>
    <message>
        <source>使能电流输出</source>
        <translation>Enable current output</translation>
    </message>
    <message>
        <source>电流映射</source>
        <translation>Current mapping</translation>
    </message>
    <message>
        <source>最大PWM信号</source>
        <translation>Maximum PWM signal</translation>
    </message>
    <message>
        <source>最小PWM信号</source>
        <translation>Minimum PWM signal</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>开启MO提前时间</source>
        <translation>Open MO lead time</translation>
    </message>
    <message>
        <source>开启MO延时</source>
        <translation>Open MO delay</translation>
    </message>
    <message>
        <source>紫外模拟红光模式</source>
        <translation>UV simulated red light mode</translation>
    </message>
    <message>
        <source>光纤类型%1</source>
        <translation>Fiber type %1</translation>
    </message>
</context>
<context>
    <name>ConfigLaserControlDialog</name>
    <message>
        <source>激光器</source>
        <translation>Laser</translation>
    </message>
    <message>
        <source>红光源</source>
        <translation>Red light source</translation>
    </message>
    <message>
        <source>蓝光源</source>
        <translation>Blue light source</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>保存参数到板卡失败</source>
        <translation>Failed to save parameters to the board</translation>
    </message>
</context>
<context>
    <name>ConfigOther</name>
    <message>
        <source>开始标刻延时</source>
        <translation>Start marking delay</translation>
    </message>
    <message>
        <source>结束标刻延时</source>
        <translation>End marking delay</translation>
    </message>
    <message>
        <source>总加工时间</source>
        <translation>Total processing time</translation>
    </message>
    <message>
        <source>总零件数目</source>
        <translation>Total number of parts</translation>
    </message>
    <message>
        <source>振镜最大限速</source>
        <translation>Maximum speed limit of galvanometer</translation>
    </message>
    <message>
        <source>振镜最小限速</source>
        <translation>Minimum speed limit of galvanometer</translation>
    </message>
    <message>
        <source>最佳焦距</source>
        <translation>Best focal length</translation>
    </message>
    <message>
        <source>测高模块值</source>
        <translation>Height measurement module value</translation>
    </message>
    <message>
        <source>获取高度</source>
        <translation>Get altitude</translation>
    </message>
    <message>
        <source>加工到指定数目后禁止加工</source>
        <translation>Processing is prohibited after the specified number of processing</translation>
    </message>
    <message>
        <source>断电自动保护文件</source>
        <translation>Automatically protect files when power is off</translation>
    </message>
    <message>
        <source>高度展示</source>
        <translation>Highly displayed</translation>
    </message>
    <message>
        <source>红光常亮</source>
        <translation>Red light is always on</translation>
    </message>
    <message>
        <source>平台地址</source>
        <translation>Platform address</translation>
    </message>
    <message>
        <source>该功能暂不可用。</source>
        <translation type="vanished">This function is not available yet.</translation>
    </message>
    <message>
        <source>获取焦距测高数据发生错误，错误码:</source>
        <translation>An error occurred acquiring the focal length altimetry data, error code: </translation>
    </message>
</context>
<context>
    <name>ConfigOtherDialog</name>
    <message>
        <source>其他</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ConfigParamDlg</name>
    <message>
        <source>标刻参数配置</source>
        <translation>Marking parameter configuration</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>激光器</source>
        <translation>Laser</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>指示光</source>
        <translation>Indicator light</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>Config Param</source>
        <translation>Config Param</translation>
    </message>
    <message>
        <source>red light source</source>
        <translation>Red light source</translation>
    </message>
    <message>
        <source>blue light source</source>
        <translation>Blue light source</translation>
    </message>
    <message>
        <source>区域</source>
        <translation>Area</translation>
    </message>
</context>
<context>
    <name>ConfigPort</name>
    <message>
        <source>标刻输入端口</source>
        <translation>Marking input port</translation>
    </message>
    <message>
        <source>输入端口</source>
        <translation>Input port</translation>
    </message>
    <message>
        <source>单键操作红光和打标</source>
        <translation>Single key operation of red light and marking</translation>
    </message>
    <message>
        <source>开始信号脉冲模式</source>
        <translation>Start signal pulse mode</translation>
    </message>
    <message>
        <source>硬件触发</source>
        <translation>Hardware trigger</translation>
    </message>
    <message>
        <source>安全门输入端口</source>
        <translation>Safety door input port</translation>
    </message>
    <message>
        <source>使能标刻暂停模式</source>
        <translation>Enable marking pause mode</translation>
    </message>
    <message>
        <source>标刻输出端口</source>
        <translation>Marking output port</translation>
    </message>
    <message>
        <source>输出端口</source>
        <translation>Output port</translation>
    </message>
    <message>
        <source>标刻结束输出端口</source>
        <translation>Marking end output port</translation>
    </message>
    <message>
        <source>脉冲宽度</source>
        <translation>Pulse width</translation>
    </message>
    <message>
        <source>光源控制输出端口</source>
        <translation>Light source control output port</translation>
    </message>
    <message>
        <source>延时时间</source>
        <translation>Delay time</translation>
    </message>
    <message>
        <source>预览红光指示端口</source>
        <translation>Preview red light indication port</translation>
    </message>
    <message>
        <source>对焦控制端口</source>
        <translation>Focus control port</translation>
    </message>
    <message>
        <source>火焰传感器和倾斜端口</source>
        <translation>Flame sensor and tilt port</translation>
    </message>
    <message>
        <source>对焦失败输入端口</source>
        <translation>Focus failure input port</translation>
    </message>
    <message>
        <source>自动对焦输入端口</source>
        <translation>Autofocus input port</translation>
    </message>
    <message>
        <source>蜂鸣器输出端口</source>
        <translation>Buzzer output port</translation>
    </message>
    <message>
        <source>场镜B的红光指示端口</source>
        <translation>Red light indication port of field lens B</translation>
    </message>
    <message>
        <source>停止加工输入端口</source>
        <translation>Stop processing input port</translation>
    </message>
    <message>
        <source>滤波时间</source>
        <translation>Filter time</translation>
    </message>
    <message>
        <source>激光器报警检测</source>
        <translation>Laser alarm detection</translation>
    </message>
    <message>
        <source>激光器状态端口设定</source>
        <translation>Laser status port setting</translation>
    </message>
    <message>
        <source>激光报警输出端口</source>
        <translation>Laser alarm output port</translation>
    </message>
    <message>
        <source>激光准备好端口</source>
        <translation>Laser ready port</translation>
    </message>
    <message>
        <source>激光电源输出口</source>
        <translation>Laser power output port</translation>
    </message>
    <message>
        <source>空闲状态下，短按：触发红光预览
红光预览状态下，短按：停止预览
空闲状态下，长按3s：开始标刻
标刻状态下，短按：暂停标刻
暂停状态下，短按：继续标刻
</source>
        <translation>In idle state, short press: trigger red light preview
In red light preview state, short press: stop preview
In idle state, long press for 3s: start marking
In marking state, short press: pause marking
In pause state, short press: continue marking
</translation>
    </message>
    <message>
        <source>与安全门输入端口冲突</source>
        <translation>Conflict with safety door input port</translation>
    </message>
    <message>
        <source>Conflict with marking pause input port</source>
        <translation>Conflict with marking pause input port</translation>
    </message>
    <message>
        <source>Conflict with laser ready input port</source>
        <translation>Conflict with laser ready input port</translation>
    </message>
    <message>
        <source>与指示光输入端口冲突</source>
        <translation>Conflict with indicator light input port</translation>
    </message>
    <message>
        <source>与启动标记输入端口冲突</source>
        <translation>Conflict with start mark input port</translation>
    </message>
    <message>
        <source>与对焦输入端口冲突</source>
        <translation>Conflict with focus input port</translation>
    </message>
    <message>
        <source>与火焰报警输入端口冲突</source>
        <translation>Conflict with flame alarm input port</translation>
    </message>
    <message>
        <source>与对焦失败输入端口冲突</source>
        <translation>Conflict with focus failure input port</translation>
    </message>
    <message>
        <source>与停止标记输出端口冲突</source>
        <translation>Conflict with stop mark output port</translation>
    </message>
    <message>
        <source>Conflict with laser ready output port</source>
        <translation>Conflict with laser ready output port</translation>
    </message>
    <message>
        <source>Conflict with laser power output port</source>
        <translation>Conflict with laser power output port</translation>
    </message>
    <message>
        <source>与指示光输出端口冲突</source>
        <translation>Conflict with indicator light output port</translation>
    </message>
    <message>
        <source>与标记输出端口冲突</source>
        <translation>Conflict with mark output port</translation>
    </message>
    <message>
        <source>与标记完成输出端口冲突</source>
        <translation>Conflict with mark completion output port</translation>
    </message>
    <message>
        <source>Conflict with laser alarm output port</source>
        <translation>Conflict with laser alarm output port</translation>
    </message>
    <message>
        <source>Conflict with laser source output port</source>
        <translation>Conflict with laser source output port</translation>
    </message>
    <message>
        <source>与对焦输出端口冲突</source>
        <translation>Conflict with focus output port</translation>
    </message>
    <message>
        <source>IN%1 (not available)</source>
        <translation>IN%1 (not available)</translation>
    </message>
    <message>
        <source>OUT%1 (not available)</source>
        <translation>OUT%1 (not available)</translation>
    </message>
</context>
<context>
    <name>ConfigPortDialog</name>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ConfigRedLight</name>
    <message>
        <source>红光样式</source>
        <translation>Red light style</translation>
    </message>
    <message>
        <source>红光速度</source>
        <translation>Red light speed</translation>
    </message>
    <message>
        <source>偏移X</source>
        <translation>Offset X</translation>
    </message>
    <message>
        <source>偏移Y</source>
        <translation>Offset Y</translation>
    </message>
    <message>
        <source>尺寸比例X</source>
        <translation>Size ratio X</translation>
    </message>
    <message>
        <source>尺寸比例Y</source>
        <translation>Size ratio Y</translation>
    </message>
    <message>
        <source>内置红光模式</source>
        <translation>Built-in red light mode</translation>
    </message>
    <message>
        <source>红光预览</source>
        <translation>Red light preview</translation>
    </message>
    <message>
        <source>Graphic bounding rectangle box</source>
        <translation>Graphic bounding rectangle box</translation>
    </message>
    <message>
        <source>Graphic contour line</source>
        <translation>Graphic contour line</translation>
    </message>
</context>
<context>
    <name>ConfigRedLightDialog</name>
    <message>
        <source>指示光</source>
        <translation>Indicator light</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ConvertDotlineDialog</name>
    <message>
        <source>转为虚线</source>
        <translation>Convert to dashed line</translation>
    </message>
    <message>
        <source>线长</source>
        <translation>Line length</translation>
    </message>
    <message>
        <source>间隔</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CurrentMapDlg</name>
    <message>
        <source>电流(A)</source>
        <translation>Current (A)</translation>
    </message>
    <message>
        <source>实际比例(%)</source>
        <translation>Actual ratio (%)</translation>
    </message>
</context>
<context>
    <name>CustomValueDialog</name>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>DelayWidget</name>
    <message>
        <source>等待时间</source>
        <translation>Waiting time</translation>
    </message>
</context>
<context>
    <name>DevItemWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>网络  %1  %2</source>
        <translation>Network  %1  %2</translation>
    </message>
</context>
<context>
    <name>DeviceParamCopy</name>
    <message>
        <source>参数文件保存失败：</source>
        <translation>Could not save the parameter file: </translation>
    </message>
</context>
<context>
    <name>DeviceSettings</name>
    <message>
        <source>设备信息</source>
        <translation>Device Information</translation>
    </message>
    <message>
        <source>设备：</source>
        <translation type="vanished">Device:</translation>
    </message>
    <message>
        <source>软件版本：</source>
        <translation type="vanished">Software version:</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>未连接</source>
        <translation type="vanished">Not connected</translation>
    </message>
    <message>
        <source>基础信息</source>
        <translation>Basic Information</translation>
    </message>
    <message>
        <source>配件</source>
        <translation>Accessories</translation>
    </message>
    <message>
        <source>显示设置</source>
        <translation>Display Settings</translation>
    </message>
    <message>
        <source>板卡ID</source>
        <translation>Card ID</translation>
    </message>
    <message>
        <source>激光类型</source>
        <translation>Laser type</translation>
    </message>
    <message>
        <source>当前固件版本</source>
        <translation>Current firmware version</translation>
    </message>
    <message>
        <source>在线更新</source>
        <translation>Online update</translation>
    </message>
    <message>
        <source>本地更新</source>
        <translation>Local update</translation>
    </message>
    <message>
        <source>当前软件版本</source>
        <translation>Current software version</translation>
    </message>
    <message>
        <source>最新软件版本</source>
        <translation>Latest software version</translation>
    </message>
    <message>
        <source>免责声明</source>
        <translation>Disclaimer</translation>
    </message>
    <message>
        <source>小车扩幅</source>
        <translation>Carriage expansion</translation>
    </message>
    <message>
        <source>滚轴</source>
        <translation>Roller</translation>
    </message>
    <message>
        <source>请确认旋转轴已通电</source>
        <translation>Please make sure the rotary axis is powered</translation>
    </message>
    <message>
        <source>夹爪</source>
        <translation>Jaws</translation>
    </message>
    <message>
        <source>是否开启安全门</source>
        <translation>Enable the safety door</translation>
    </message>
    <message>
        <source>UI主题</source>
        <translation>UI theme</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>显示字体</source>
        <translation>Display font</translation>
    </message>
    <message>
        <source>显示字号:</source>
        <translation>Display font size:</translation>
    </message>
    <message>
        <source>You need to restart the program for modifications.</source>
        <translation>You need to restart the program for modifications.</translation>
    </message>
    <message>
        <source>该功能暂不可用。</source>
        <translation type="vanished">This function is not available yet.</translation>
    </message>
    <message>
        <source>安全门</source>
        <translation>Safety door</translation>
    </message>
    <message>
        <source>Z轴</source>
        <translation>Z axis</translation>
    </message>
    <message>
        <source>视觉配件</source>
        <translation>Vision accessories</translation>
    </message>
    <message>
        <source>使用B场镜</source>
        <translation>Use B-field lens</translation>
    </message>
    <message>
        <source>屏蔽安全门会有安全风险</source>
        <translation>Shielding the safety door may pose safety risks.</translation>
    </message>
    <message>
        <source>极小</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>小</source>
        <translation>Small</translation>
    </message>
    <message>
        <source>正常</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>大</source>
        <translation>Big</translation>
    </message>
    <message>
        <source>极大</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>Currently the latest version</source>
        <translation>Currently the latest version</translation>
    </message>
    <message>
        <source>Software updates</source>
        <translation>Software updates</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>固件</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>保持设备连接，请勿断电！！！</source>
        <translation>Keep your devices connected and don&apos;t lose power! ! !</translation>
    </message>
    <message>
        <source>固件更新中。。。</source>
        <translation>Firmware update in progress. . .</translation>
    </message>
</context>
<context>
    <name>DeviceStatus</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>未连接设备</source>
        <translation>No device connected</translation>
    </message>
    <message>
        <source>连接设备</source>
        <translation>Connecting devices</translation>
    </message>
    <message>
        <source>设备已连接</source>
        <translation>Device is Linked</translation>
    </message>
    <message>
        <source>断开设备</source>
        <translation>Disconnect device</translation>
    </message>
    <message>
        <source>读取参数失败</source>
        <translation>Failed to read parameters</translation>
    </message>
</context>
<context>
    <name>DialogTemplateMarkingWindow</name>
    <message>
        <source>刷新图片</source>
        <translation>refresh image</translation>
    </message>
    <message>
        <source>框选外轮廓</source>
        <translation>Frame the outer contour</translation>
    </message>
    <message>
        <source>框选方向(可选)</source>
        <translation>Frame the direction (optional)</translation>
    </message>
    <message>
        <source>训练模板</source>
        <translation>training template</translation>
    </message>
    <message>
        <source>框选样本</source>
        <translation>Box selected samples</translation>
    </message>
    <message>
        <source>请框选外轮廓</source>
        <translation>Please frame the outer contour</translation>
    </message>
    <message>
        <source>模板训练成功</source>
        <translation>Template training successful</translation>
    </message>
    <message>
        <source>模板训练失败</source>
        <translation>Template training failed</translation>
    </message>
</context>
<context>
    <name>DialogVisionParam</name>
    <message>
        <source>视觉配件</source>
        <translation>Vision accessories</translation>
    </message>
    <message>
        <source>图片旋转角度</source>
        <translation>Image rotation angle</translation>
    </message>
    <message>
        <source>相机</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>分辨率</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>灯光</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>风扇</source>
        <translation>Fan</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>未找到相机</source>
        <translation>No camera found</translation>
    </message>
</context>
<context>
    <name>DisclaimerDialog</name>
    <message>
        <source>Disclaimer</source>
        <translation>Disclaimer</translation>
    </message>
    <message>
        <source>我知悉上述事项，已阅读并同意《免责声明》</source>
        <translation>I am aware of the above matters, have read and agreed to the Disclaimer</translation>
    </message>
    <message>
        <source>同意</source>
        <translation>Agree</translation>
    </message>
    <message>
        <source>拒绝</source>
        <translation>Reject</translation>
    </message>
    <message>
        <source>Please read and agree to our disclaimer first</source>
        <translation>Please read and agree to our disclaimer first</translation>
    </message>
    <message>
        <source>Did not pass</source>
        <translation>Did not pass</translation>
    </message>
</context>
<context>
    <name>DlgInternalCarve</name>
    <message>
        <source>3D内雕</source>
        <translation>3D internal carving</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="vanished">Close</translation>
    </message>
    <message>
        <source>3D内雕模块未安装。</source>
        <translation type="vanished">The 3D internal carving module is not installed.</translation>
    </message>
</context>
<context>
    <name>DocPreviewWidget</name>
    <message>
        <source>显示预览效果</source>
        <translation>Show preview effect</translation>
    </message>
</context>
<context>
    <name>DocScene</name>
    <message>
        <source>This operation will take a long time to complete. Do you want to continue?</source>
        <translation>This operation will take a long time to complete. Do you want to continue?</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>请选择一个需要打印的测试图形!</source>
        <translation>Please select a test graphic that needs to be printed!</translation>
    </message>
    <message>
        <source>Unsupported file format</source>
        <translation>Unsupported file format</translation>
    </message>
    <message>
        <source>The PDF is too large to import: its pages would take more than %1 MB.</source>
        <translation>The PDF is too large to import: its pages would take more than %1 MB.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a file that can be read; it was not imported.</source>
        <translation>&quot;%1&quot; is not a file that can be read; it was not imported.</translation>
    </message>
</context>
<context>
    <name>DocTitle</name>
    <message>
        <source>重命名</source>
        <translation>Rename</translation>
    </message>
</context>
<context>
    <name>DocView</name>
    <message>
        <source>zoom out</source>
        <translation>zoom out</translation>
    </message>
    <message>
        <source>zoom in</source>
        <translation>zoom in</translation>
    </message>
    <message>
        <source>back to center</source>
        <translation>back to center</translation>
    </message>
    <message>
        <source>Fit Size</source>
        <translation>Fit Size</translation>
    </message>
    <message>
        <source>Fit Image to Window</source>
        <translation>Fit Image to Window</translation>
    </message>
    <message>
        <source>Actual Size(100%)</source>
        <translation>Actual Size(100%)</translation>
    </message>
    <message>
        <source>Show Image at Actual Size</source>
        <translation>Show Image at Actual Size</translation>
    </message>
    <message>
        <source>Scale Image to 25%</source>
        <translation>Scale Image to 25%</translation>
    </message>
    <message>
        <source>Scale Image to 50%</source>
        <translation>Scale Image to 50%</translation>
    </message>
    <message>
        <source>Scale Image to 75%</source>
        <translation>Scale Image to 75%</translation>
    </message>
    <message>
        <source>Scale Image to 125%</source>
        <translation>Scale Image to 125%</translation>
    </message>
    <message>
        <source>Scale Image to 150%</source>
        <translation>Scale Image to 150%</translation>
    </message>
    <message>
        <source>Scale Image to 175%</source>
        <translation>Scale Image to 175%</translation>
    </message>
    <message>
        <source>Scale Image to 200%</source>
        <translation>Scale Image to 200%</translation>
    </message>
    <message>
        <source>Scale Image to 300%</source>
        <translation>Scale Image to 300%</translation>
    </message>
    <message>
        <source>Scale Image to 400%</source>
        <translation>Scale Image to 400%</translation>
    </message>
    <message>
        <source>Scale Image to 500%</source>
        <translation>Scale Image to 500%</translation>
    </message>
    <message>
        <source>Scale Image to 600%</source>
        <translation>Scale Image to 600%</translation>
    </message>
    <message>
        <source>Scale Image to 700%</source>
        <translation>Scale Image to 700%</translation>
    </message>
    <message>
        <source>Scale Image to 800%</source>
        <translation>Scale Image to 800%</translation>
    </message>
    <message>
        <source>Scale Image to 900%</source>
        <translation>Scale Image to 900%</translation>
    </message>
    <message>
        <source>Scale Image to 1000%</source>
        <translation>Scale Image to 1000%</translation>
    </message>
    <message>
        <source>width</source>
        <translation>width</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>DocViewDock</name>
    <message>
        <source>Front Page</source>
        <translation>Front page</translation>
    </message>
    <message>
        <source>You can only open a maximum of %1 documents</source>
        <translation>You can only open a maximum of %1 documents</translation>
    </message>
    <message>
        <source>Document does not exist</source>
        <translation>Document does not exist</translation>
    </message>
    <message>
        <source>File has changed, would you like to save file</source>
        <translation>File has changed, would you like to save file</translation>
    </message>
    <message>
        <source>File Save</source>
        <translation>File save</translation>
    </message>
    <message>
        <source>文档重命名</source>
        <translation>Rename the document</translation>
    </message>
    <message>
        <source>The name must not be empty nor contain &quot;/&quot;, &quot;\&quot; or &quot;..&quot;</source>
        <translation>The name must not be empty nor contain &quot;/&quot;, &quot;\&quot; or &quot;..&quot;</translation>
    </message>
    <message>
        <source>The file already exists, do you want to replace it</source>
        <translation>The file already exists, do you want to replace it</translation>
    </message>
    <message>
        <source>3D文件</source>
        <translation>3D file</translation>
    </message>
    <message>
        <source>Auto connect</source>
        <translation>Auto connect</translation>
    </message>
    <message>
        <source>Remove intersections</source>
        <translation>Remove intersections</translation>
    </message>
    <message>
        <source>Please input space</source>
        <translation>Please input space</translation>
    </message>
</context>
<context>
    <name>DocumentAllowance</name>
    <message>
        <source>一个文档中的图片最多可占 %1 MB 内存，本文档的图片已占 %2 MB，加入这些图片后将无法保存；未添加。请删除或缩小一些图片后再试。</source>
        <translation>The pictures of a document may take at most %1 MB of memory; this document&apos;s take %2 MB already, and with these it could not be saved, so nothing was added. Remove or shrink some pictures and try again.</translation>
    </message>
    <message>
        <source>该图形中的图片至少需要 %1 MB 内存，超过一个文档中的图片允许的 %2 MB；未导入。</source>
        <translation>The drawing&apos;s pictures would need at least %1 MB of memory, more than the %2 MB the pictures of a document may take; it was not imported.</translation>
    </message>
    <message>
        <source>文档将超过 %1 MB，更大的文件无法再次打开，因此未保存；磁盘上的文件保持不变。请删除一些图形或图片，或将其分成几个文档后再保存。</source>
        <translation>The document would be larger than %1 MB, and a larger file cannot be opened again, so it was not saved; the file on disk is unchanged. Remove some shapes or pictures, or split the work into several documents, and save again.</translation>
    </message>
    <message>
        <source>文档中的图片需要 %1 MB 内存，超过一个文档允许的 %2 MB，无法再次打开，因此未保存；磁盘上的文件保持不变。请删除或缩小一些图片后再保存。</source>
        <translation>The document&apos;s pictures need %1 MB of memory, more than the %2 MB a document may hold, so it could not be opened again and was not saved; the file on disk is unchanged. Remove or shrink some pictures and save again.</translation>
    </message>
</context>
<context>
    <name>DownloadProgressDialog</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>正在下载中</source>
        <translation>Downloading</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>Downloading</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Resume</translation>
    </message>
</context>
<context>
    <name>DxfPreviewDialog</name>
    <message>
        <source>矢量文件预览尚不可用：%1</source>
        <translation type="vanished">Vector file preview is not available yet: %1</translation>
    </message>
    <message>
        <source>无法预览该文件：%1（%2）</source>
        <translation>Cannot preview this file: %1 (%2)</translation>
    </message>
</context>
<context>
    <name>EditSettingWidget</name>
    <message>
        <source>水平粘贴偏移</source>
        <translation>Horizontal paste offset</translation>
    </message>
    <message>
        <source>垂直粘贴偏移</source>
        <translation>Vertical paste offset</translation>
    </message>
    <message>
        <source>平滑系数</source>
        <translation>Smoothing</translation>
    </message>
    <message>
        <source>绘制模式</source>
        <translation>Drawing mode</translation>
    </message>
    <message>
        <source>自动保存</source>
        <translation>Autosave</translation>
    </message>
    <message>
        <source>保存时间间隔</source>
        <translation>Save interval</translation>
    </message>
    <message>
        <source>分钟</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>键盘</source>
        <translation>Keyboard</translation>
    </message>
    <message>
        <source>微调步距</source>
        <translation>Fine step</translation>
    </message>
    <message>
        <source>粗调步距</source>
        <translation>Coarse step</translation>
    </message>
    <message>
        <source>旋转角度</source>
        <translation>Rotation angle</translation>
    </message>
    <message>
        <source>缩放比例</source>
        <translation>Scale ratio</translation>
    </message>
    <message>
        <source>Ultra low</source>
        <translation>Ultra low</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>High</source>
        <translation>High</translation>
    </message>
    <message>
        <source>Ultra high</source>
        <translation>Ultra high</translation>
    </message>
    <message>
        <source>None</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Antialiasing</source>
        <translation>Antialiasing</translation>
    </message>
</context>
<context>
    <name>FcousStatusDlg</name>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>正在对焦中</source>
        <translation>Focusing</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>对焦完成，可以开始标刻</source>
        <translation>Focus is complete and you can start marking</translation>
    </message>
    <message>
        <source>对焦失败，请手动对焦</source>
        <translation>Focus failed, please focus manually</translation>
    </message>
</context>
<context>
    <name>FilePreviewDialog</name>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Look in</source>
        <translation>Look in</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>File type</source>
        <translation>File type</translation>
    </message>
</context>
<context>
    <name>Filerobot</name>
    <message>
        <source>魔术棒</source>
        <translation>Magic wand</translation>
    </message>
    <message>
        <source>橡皮擦</source>
        <translation>Eraser</translation>
    </message>
    <message>
        <source>裁剪</source>
        <translation>Cropping</translation>
    </message>
    <message>
        <source>过滤器</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>图片编辑</source>
        <translation>Picture editing</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>Flip X</source>
        <translation>Flip X</translation>
    </message>
    <message>
        <source>Flip Y</source>
        <translation>Flip Y</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Application</translation>
    </message>
    <message>
        <source>按住擦除图片中需要删除的区域</source>
        <translation>Press and hold to erase the area needing deleted in the image</translation>
    </message>
    <message>
        <source>快速选择图片中相似颜色的区域</source>
        <translation>Quickly select areas of similar colors in an image</translation>
    </message>
    <message>
        <source>自由比例</source>
        <translation>Free proportion</translation>
    </message>
    <message>
        <source>椭圆</source>
        <translation>Oval</translation>
    </message>
    <message>
        <source>色差</source>
        <translation>Chromatic aberration</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>容差</source>
        <translation>Tolerance</translation>
    </message>
    <message>
        <source>Un-Flip X</source>
        <translation>Un-Flip X</translation>
    </message>
    <message>
        <source>Un-Flip Y</source>
        <translation>Un-Flip Y</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>Save image</translation>
    </message>
    <message>
        <source>png (*.png);;Image Files (*.png *.jpg *.bmp)</source>
        <translation>png (*.png);;Image Files (*.png *.jpg *.bmp)</translation>
    </message>
    <message>
        <source>图片保存失败：%1</source>
        <translation>Could not save the picture: %1</translation>
    </message>
    <message>
        <source>无法读取编辑后的图片，文档未修改。</source>
        <translation>The edited picture could not be read back; the document was not changed.</translation>
    </message>
</context>
<context>
    <name>FillDialog</name>
    <message>
        <source>填充</source>
        <translation>Filling</translation>
    </message>
    <message>
        <source>使能轮廓</source>
        <translation>Enable contour</translation>
    </message>
    <message>
        <source>轮廓优先</source>
        <translation>Contour priority</translation>
    </message>
    <message>
        <source>保留对象独立</source>
        <translation>Keep objects independent</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FillWidget</name>
    <message>
        <source>使能</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>对象整体计算</source>
        <translation>Calculation of the whole object</translation>
    </message>
    <message>
        <source>方式</source>
        <translation>Pattern</translation>
    </message>
    <message>
        <source>角度</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>线间距</source>
        <translation>Line spacing</translation>
    </message>
    <message>
        <source>Dual-line</source>
        <translation>Dual-line</translation>
    </message>
    <message>
        <source>Single-line</source>
        <translation>Single-line</translation>
    </message>
    <message>
        <source>Round-line</source>
        <translation>Round-line</translation>
    </message>
    <message>
        <source>Round-break</source>
        <translation>Round-break</translation>
    </message>
    <message>
        <source>Circular</source>
        <translation>Circular</translation>
    </message>
    <message>
        <source>交叉填充</source>
        <translation>Cross fill</translation>
    </message>
    <message>
        <source>绕边走一次</source>
        <translation>Frame preview</translation>
    </message>
    <message>
        <source>平均填充线</source>
        <translation>Average fill line</translation>
    </message>
    <message>
        <source>笔号</source>
        <translation>Pen number</translation>
    </message>
    <message>
        <source>0°</source>
        <translation>0°</translation>
    </message>
    <message>
        <source>45°</source>
        <translation>45°</translation>
    </message>
    <message>
        <source>90°</source>
        <translation>90°</translation>
    </message>
    <message>
        <source>135°</source>
        <translation>135°</translation>
    </message>
    <message>
        <source>开始偏移</source>
        <translation>Start offset</translation>
    </message>
    <message>
        <source>边距</source>
        <translation>Margins</translation>
    </message>
    <message>
        <source>结束偏移</source>
        <translation>End offset</translation>
    </message>
    <message>
        <source>数量</source>
        <translation>Quantity</translation>
    </message>
    <message>
        <source>边界环数</source>
        <translation>Boundary ring number</translation>
    </message>
    <message>
        <source>直线缩进</source>
        <translation>Linear indent</translation>
    </message>
    <message>
        <source>环间距</source>
        <translation>Ring spacing</translation>
    </message>
    <message>
        <source>自动旋转填充角度</source>
        <translation>Automatically rotate fill angle</translation>
    </message>
</context>
<context>
    <name>FindDevice</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
</context>
<context>
    <name>FitCorrection</name>
    <message>
        <source>新建</source>
        <translation>New</translation>
    </message>
    <message>
        <source>读取</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>区域尺寸</source>
        <translation>Field size</translation>
    </message>
    <message>
        <source>检定区域</source>
        <translation>Appraisal area</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>标刻最大图形</source>
        <translation>Mark largest figure</translation>
    </message>
    <message>
        <source>多点校正</source>
        <translation>Multi-point correction</translation>
    </message>
    <message>
        <source>校正点数</source>
        <translation>Correction points</translation>
    </message>
    <message>
        <source>标记尺寸</source>
        <translation>Mark size</translation>
    </message>
    <message>
        <source>标刻校正点</source>
        <translation>Mark correction points</translation>
    </message>
    <message>
        <source>标刻验证图形</source>
        <translation>Mark test figure</translation>
    </message>
    <message>
        <source>停止标刻</source>
        <translation>Stop marking</translation>
    </message>
    <message>
        <source>导入测量值</source>
        <translation>Import measured values</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>九点校正</source>
        <translation>Nine-point correction</translation>
    </message>
    <message>
        <source> - 蓝光</source>
        <translation> - Blue light</translation>
    </message>
    <message>
        <source> - 红光</source>
        <translation> - Red light</translation>
    </message>
    <message>
        <source>SN</source>
        <translation>SN</translation>
    </message>
    <message>
        <source>X set value</source>
        <translation>X set value</translation>
    </message>
    <message>
        <source>Y set value</source>
        <translation>Y set value</translation>
    </message>
    <message>
        <source>X real value</source>
        <translation>X real value</translation>
    </message>
    <message>
        <source>Y real value</source>
        <translation>Y real value</translation>
    </message>
    <message>
        <source>The appraisal area value is out of range,please enter a value between 20 and </source>
        <translation>The appraisal area value is out of range,please enter a value between 20 and </translation>
    </message>
    <message>
        <source>New File</source>
        <translation>New File</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>The Data Is Invalid, Please Check And Correct!</source>
        <translation>The Data Is Invalid, Please Check And Correct!</translation>
    </message>
    <message>
        <source>Modifying the 9 point data will cause all original data to become invalid. Continue?</source>
        <translation>Modifying the 9 point data will cause all original data to become invalid. Continue?</translation>
    </message>
    <message>
        <source>Failed to save calibration file</source>
        <translation>Failed to save calibration file</translation>
    </message>
    <message>
        <source>Reset Will Clear The Original Calibration Data. Are You Sure?</source>
        <translation>Reset Will Clear The Original Calibration Data. Are You Sure?</translation>
    </message>
    <message>
        <source>Please perform a nine point correction first</source>
        <translation>Please perform a nine point correction first</translation>
    </message>
    <message>
        <source>Start calibration from 3x3 and clear all existing calibration</source>
        <translation>Start calibration from 3x3 and clear all existing calibration</translation>
    </message>
    <message>
        <source>Stop mark error:</source>
        <translation>Stop mark error:</translation>
    </message>
    <message>
        <source>终端设定未初始化！</source>
        <translation>The terminal settings are not initialized!</translation>
    </message>
    <message>
        <source>数据不匹配，请检查校正类型！</source>
        <translation>The data do not match, please check the correction type!</translation>
    </message>
    <message>
        <source>发送的不是九点校正数据，请检查校正类型！</source>
        <translation>The data sent are not nine-point correction data, please check the correction type!</translation>
    </message>
    <message>
        <source>Incorrect number of file lines</source>
        <translation>Incorrect number of file lines</translation>
    </message>
    <message>
        <source>Import Succeeded</source>
        <translation>Import Succeeded</translation>
    </message>
    <message>
        <source>Incorrect number of file columns</source>
        <translation>Incorrect number of file columns</translation>
    </message>
    <message>
        <source>标刻中…</source>
        <translation>Marking…</translation>
    </message>
    <message>
        <source>标刻失败</source>
        <translation>Marking failed</translation>
    </message>
    <message>
        <source>标刻已停止</source>
        <translation>Marking stopped</translation>
    </message>
    <message>
        <source>标刻完成</source>
        <translation>Marking finished</translation>
    </message>
</context>
<context>
    <name>FpgaUpgrade</name>
    <message>
        <source>Upgrade successful, please power off and restart</source>
        <translation>Upgrade successful, please power off and restart</translation>
    </message>
</context>
<context>
    <name>FreqAnalogMapDlg</name>
    <message>
        <source>频率(KHz)</source>
        <translation>Frequency (KHz)</translation>
    </message>
    <message>
        <source>实际比例(%)</source>
        <translation>Actual ratio (%)</translation>
    </message>
</context>
<context>
    <name>GalvanometerCalibrateDlg</name>
    <message>
        <source>相机振镜校正</source>
        <translation>Camera and galvanometer calibration</translation>
    </message>
    <message>
        <source>相机校正</source>
        <translation>Camera calibration</translation>
    </message>
    <message>
        <source>红光</source>
        <translation>Red light</translation>
    </message>
    <message>
        <source>蓝光</source>
        <translation>Blue light</translation>
    </message>
    <message>
        <source>幅面校正</source>
        <translation>Field calibration</translation>
    </message>
    <message>
        <source>3×3</source>
        <translation>3×3</translation>
    </message>
    <message>
        <source>9×9</source>
        <translation>9×9</translation>
    </message>
    <message>
        <source>注：</source>
        <translation>Note:</translation>
    </message>
    <message>
        <source>请把标定板平放在振镜中心，3×3校正完成，进入9×9校正，校正完成点击下一步</source>
        <translation>Lay the calibration board flat at the galvanometer centre. After the 3×3 calibration comes the 9×9 calibration; when it is done, click Next.</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>最后一步</source>
        <translation>Last step</translation>
    </message>
    <message>
        <source>识别失败请调整位置后重试</source>
        <translation>Recognition failed. Adjust the position and try again.</translation>
    </message>
    <message>
        <source>存在标定板！ </source>
        <translation>The calibration board is still in view! </translation>
    </message>
    <message>
        <source>校正完成！</source>
        <translation>Calibration completed!</translation>
    </message>
    <message>
        <source>区间比例失败请重试</source>
        <translation>Range ratio failed. Please try again.</translation>
    </message>
</context>
<context>
    <name>GeneralSettingWidget</name>
    <message>
        <source>程序启动时</source>
        <translation>At program start</translation>
    </message>
    <message>
        <source>打开文档</source>
        <translation>Open document</translation>
    </message>
    <message>
        <source>工作区域</source>
        <translation>Work area</translation>
    </message>
    <message>
        <source>宽度</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>高度</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>前景色</source>
        <translation>Foreground colour</translation>
    </message>
    <message>
        <source>背景色</source>
        <translation>Background colour</translation>
    </message>
    <message>
        <source>固定网格间隔</source>
        <translation>Fixed grid spacing</translation>
    </message>
    <message>
        <source>间距</source>
        <translation>Spacing</translation>
    </message>
    <message>
        <source>Create default file</source>
        <translation>Create default file</translation>
    </message>
    <message>
        <source>Open the previous files</source>
        <translation>Open the previous files</translation>
    </message>
</context>
<context>
    <name>HelixWidget</name>
    <message>
        <source>螺旋线参数</source>
        <translation>Helix parameters</translation>
    </message>
    <message>
        <source>螺距</source>
        <translation>Pitch</translation>
    </message>
    <message>
        <source>等距</source>
        <translation>Isometric</translation>
    </message>
    <message>
        <source>增大</source>
        <translation>Increase</translation>
    </message>
    <message>
        <source>减小</source>
        <translation>Reduce</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>内到外</source>
        <translation>Inside to outside</translation>
    </message>
    <message>
        <source>外到内</source>
        <translation>Outside to Inside</translation>
    </message>
    <message>
        <source>最小半径系数</source>
        <translation>Minimum radius coefficient</translation>
    </message>
    <message>
        <source>最小螺距系数</source>
        <translation>Minimum pitch coefficient</translation>
    </message>
    <message>
        <source>最大螺距系数</source>
        <translation>Maximum pitch coefficient</translation>
    </message>
    <message>
        <source>螺距变化系数</source>
        <translation>Pitch variation coefficient</translation>
    </message>
    <message>
        <source>外边界环数</source>
        <translation>Number of outer boundary rings</translation>
    </message>
    <message>
        <source>内边界环数</source>
        <translation>Inner boundary ring number</translation>
    </message>
</context>
<context>
    <name>HomePageWidget</name>
    <message>
        <source>新建</source>
        <translation>New</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>最近文件</source>
        <translation>Recent files</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>  点击创建新文件</source>
        <translation>  Click create new file</translation>
    </message>
    <message>
        <source>最近的文件</source>
        <translation>Recent files</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Recent Files</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>IOStateDlg</name>
    <message>
        <source>IO状态栏</source>
        <translation>IO Status bar</translation>
    </message>
    <message>
        <source>设备列表</source>
        <translation>Device list</translation>
    </message>
    <message>
        <source>当前设备</source>
        <translation>Current device</translation>
    </message>
    <message>
        <source>激光器状态端口</source>
        <translation>Laser status port</translation>
    </message>
    <message>
        <source>输入端口</source>
        <translation>Input port</translation>
    </message>
    <message>
        <source>输出端口</source>
        <translation>Output port</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Dev ID</source>
        <translation>Dev ID</translation>
    </message>
    <message>
        <source>Dev Ver</source>
        <translation>Dev Ver</translation>
    </message>
    <message>
        <source>Board Type</source>
        <translation>Board Type</translation>
    </message>
    <message>
        <source>未识别</source>
        <translation>Not identified</translation>
    </message>
</context>
<context>
    <name>ImageWidget</name>
    <message>
        <source>原图</source>
        <translation>Original image</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Gray</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Dither</translation>
    </message>
    <message>
        <source>Low Accuracy</source>
        <translation>Low accuracy</translation>
    </message>
    <message>
        <source>Medium Accuracy</source>
        <translation>Medium accuracy</translation>
    </message>
    <message>
        <source>High Accuracy</source>
        <translation>High accuracy</translation>
    </message>
</context>
<context>
    <name>ImageWidget_RUX</name>
    <message>
        <source>对比度</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>亮度</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>精度</source>
        <translation>Accuracy</translation>
    </message>
    <message>
        <source>反转</source>
        <translation>Reversal</translation>
    </message>
    <message>
        <source>模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>功率范围</source>
        <translation>Power range</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>图片编辑</source>
        <translation>Picture editing</translation>
    </message>
    <message>
        <source>&gt;&gt;</source>
        <translation>&gt;&gt;</translation>
    </message>
    <message>
        <source>手动模式</source>
        <translation>Manual Mode</translation>
    </message>
    <message>
        <source>伽马</source>
        <translation>Gamma</translation>
    </message>
    <message>
        <source>图片处理</source>
        <translation>Image processing</translation>
    </message>
    <message>
        <source>阈值</source>
        <translation>Threshold value</translation>
    </message>
    <message>
        <source>块大小</source>
        <translation>Block size</translation>
    </message>
    <message>
        <source>C值</source>
        <translation>C Value</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>标刻参数</source>
        <translation>Marking parameters</translation>
    </message>
    <message>
        <source>双向扫描</source>
        <translation>Bidirectional scanning</translation>
    </message>
    <message>
        <source>打点时间(us)</source>
        <translation>Dotting time (us)</translation>
    </message>
    <message>
        <source>点功率映射</source>
        <translation>Point power mapping</translation>
    </message>
</context>
<context>
    <name>ImageZoomComponent</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>ImportTipsDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>导入图纸的尺寸过大，超出了画布区域，是否缩放？</source>
        <translation>The size of the imported drawing is too large and exceeds the canvas area. Do you want to scale it?</translation>
    </message>
    <message>
        <source>是，缩小至适应画布尺寸</source>
        <translation>Yes, shrink to fit canvas size</translation>
    </message>
    <message>
        <source>否，按原尺寸展示</source>
        <translation>No, display in original size</translation>
    </message>
    <message>
        <source>记住我的选择，不再提示</source>
        <translation>Remember my choice, no more hints</translation>
    </message>
</context>
<context>
    <name>ImportTools</name>
    <message>
        <source>The drawing has more than %1 segments; it was not imported.</source>
        <translation>The drawing has more than %1 segments; it was not imported.</translation>
    </message>
    <message>
        <source>The drawing has a point that is not a finite number or lies more than %1 mm from the origin; it was not imported.</source>
        <translation>The drawing has a point that is not a finite number or lies more than %1 mm from the origin; it was not imported.</translation>
    </message>
    <message>
        <source>The file is larger than %1 MB; it was not imported.</source>
        <translation>The file is larger than %1 MB; it was not imported.</translation>
    </message>
    <message>
        <source>图片太大：每边最多 %1 像素，总共最多 %2 百万像素。</source>
        <translation>The picture is too large: at most %1 pixels a side and %2 megapixels in all.</translation>
    </message>
    <message>
        <source>Opening file, please wait for a minute</source>
        <translation>Opening file, please wait for a minute</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>Material file does not exist!</source>
        <translation>Material file does not exist!</translation>
    </message>
    <message>
        <source>pdf file does not exist!</source>
        <translation>pdf file does not exist!</translation>
    </message>
    <message>
        <source>图片按其分辨率打标的点阵太大：每边最多 %1 像素，总共最多 %2 百万像素。请降低图片分辨率或缩小图片。</source>
        <translation>The picture&apos;s marking raster at its resolution is too large: at most %1 pixels a side and %2 million pixels in all. Lower the picture&apos;s resolution or make it smaller.</translation>
    </message>
    <message>
        <source>Placed, drawn and saved, the drawing would take more than %1 MB of memory; it was not imported.</source>
        <translation type="vanished">Placed, drawn and saved, the drawing would take more than %1 MB of memory; it was not imported.</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>The drawing was imported, but this program does not draw everything in it as the file does. Left out or drawn plainer: %1.</source>
        <translation>The drawing was imported, but this program does not draw everything in it as the file does. Left out or drawn plainer: %1.</translation>
    </message>
    <message>
        <source>The file holds nothing this program can draw; it left out: %1.</source>
        <translation>The file holds nothing this program can draw; it left out: %1.</translation>
    </message>
    <message>
        <source>放置、显示并保存后，该图形至少需要 %1 MB 内存，超过允许的 %2 MB；未导入。</source>
        <translation>Placed, drawn and saved, the drawing would need at least %1 MB of memory, more than the %2 MB allowed; it was not imported.</translation>
    </message>
    <message>
        <source>该图形的块插入和引用将产生超过 %1 个副本（允许的 %2 MB 中每 %3 字节一个）；未导入。</source>
        <translation>The drawing&apos;s block insertions and uses would make more than %1 copies (one for each %3 bytes of the %2 MB it may cost); it was not imported.</translation>
    </message>
</context>
<context>
    <name>InputWidget</name>
    <message>
        <source>I/O控制条件</source>
        <translation>I/O Control conditions</translation>
    </message>
    <message>
        <source>使能</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>消息提示</source>
        <translation>Notification</translation>
    </message>
</context>
<context>
    <name>LaserMapDialog</name>
    <message>
        <source>Mapping table data error</source>
        <translation>Mapping table data error</translation>
    </message>
</context>
<context>
    <name>LaserMapForm</name>
    <message>
        <source>确定</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>LaserTestDlg</name>
    <message>
        <source>频率</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>功率</source>
        <translation>Power</translation>
    </message>
    <message>
        <source>脉冲宽度</source>
        <translation>Pulse width</translation>
    </message>
    <message>
        <source>激光开启时间</source>
        <translation>Laser on time</translation>
    </message>
    <message>
        <source>开激光</source>
        <translation>Laser on</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>激光开启中…</source>
        <translation>Laser on…</translation>
    </message>
    <message>
        <source>出光失败</source>
        <translation>Laser shot failed</translation>
    </message>
    <message>
        <source>已出光 %1 ms</source>
        <translation>Laser was on for %1 ms</translation>
    </message>
</context>
<context>
    <name>LoginNewDialog</name>
    <message>
        <source>用户登录</source>
        <translation>User login</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>Username</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>Password error</source>
        <translation>Password error</translation>
    </message>
</context>
<context>
    <name>LoginPageDialog</name>
    <message>
        <source>个人中心</source>
        <translation>Personal center</translation>
    </message>
    <message>
        <source>个人中心暂不可用。</source>
        <translation>The personal centre is not available.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>文件</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>绘制</source>
        <translation>Draw</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Revise</translation>
    </message>
    <message>
        <source>查看</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>状态栏</source>
        <translation>Status bar</translation>
    </message>
    <message>
        <source>运动轴</source>
        <translation>Axis of motion</translation>
    </message>
    <message>
        <source>高级激光应用</source>
        <translation>Advanced laser applications</translation>
    </message>
    <message>
        <source>系统</source>
        <translation>System</translation>
    </message>
    <message>
        <source>振镜校正</source>
        <translation>Galvanometer correction</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>System settings</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>激光打标</source>
        <translation>Laser marking</translation>
    </message>
    <message>
        <source>确定要退出吗</source>
        <translation>Are you sure you want to quit</translation>
    </message>
    <message>
        <source>询问</source>
        <translation>Ask</translation>
    </message>
    <message>
        <source>系统显示设置发生改变,请重新启动软件</source>
        <translation>The system display settings have changed, please restart the software</translation>
    </message>
    <message>
        <source>检测到高温或者设备倾斜</source>
        <translation>High temperature or device tilt detected</translation>
    </message>
    <message>
        <source>材质参数设置</source>
        <translation>Material parameter settings</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>Hand</source>
        <translation>Hand</translation>
    </message>
    <message>
        <source>Paint</source>
        <translation>Paint</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Gallery</source>
        <translation>Gallery</translation>
    </message>
    <message>
        <source>Vector</source>
        <translation>Vector</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>AI</source>
        <translation>AI</translation>
    </message>
    <message>
        <source>3D Relief</source>
        <translation>3D Relief</translation>
    </message>
    <message>
        <source>3D Glass</source>
        <translation>3D Glass</translation>
    </message>
    <message>
        <source>pencil</source>
        <translation>Pencil</translation>
    </message>
    <message>
        <source>Node edit</source>
        <translation>Node edit</translation>
    </message>
    <message>
        <source>该工具暂不可用。</source>
        <translation>This tool is not available yet.</translation>
    </message>
    <message>
        <source>该功能暂不可用。</source>
        <translation type="vanished">This function is not available yet.</translation>
    </message>
    <message>
        <source>选择文件夹</source>
        <translation>Select folder</translation>
    </message>
    <message>
        <source>发现U盘,是否备份到U盘?</source>
        <translation>A USB drive was found. Back up to it?</translation>
    </message>
    <message>
        <source>参数备份成功</source>
        <translation>Parameter backup successful</translation>
    </message>
    <message>
        <source>参数备份失败</source>
        <translation>Parameter backup failed</translation>
    </message>
    <message>
        <source>恢复参数错误:</source>
        <translation>Parameter restore error:</translation>
    </message>
    <message>
        <source>从U盘发现备份参数,是否恢复参数?</source>
        <translation>A parameter backup was found on the USB drive. Restore it?</translation>
    </message>
    <message>
        <source>选择的文件夹下没有完整的备份参数文件！</source>
        <translation>The selected folder holds no complete parameter backup!</translation>
    </message>
    <message>
        <source>选择结果</source>
        <translation>Selection result</translation>
    </message>
    <message>
        <source>确定要将本地参数保存到设备中？</source>
        <translation>Are you sure you want to save the local parameters to the device?</translation>
    </message>
    <message>
        <source>保存参数成功</source>
        <translation>Parameters saved</translation>
    </message>
    <message>
        <source>保存参数失败</source>
        <translation>Failed to save parameters</translation>
    </message>
    <message>
        <source>确定要从设备中读取参数？该操作将覆盖本地参数。</source>
        <translation>Are you sure you want to read the parameters from the device? This overwrites the local parameters.</translation>
    </message>
    <message>
        <source>读取参数失败</source>
        <translation>Failed to read parameters</translation>
    </message>
    <message>
        <source>已重新恢复参数,需要重新启动软件</source>
        <translation>Parameters have been restored. Please restart the software.</translation>
    </message>
    <message>
        <source>保存参数到板卡失败</source>
        <translation>Failed to save parameters to the board</translation>
    </message>
</context>
<context>
    <name>MarkMgrDlgKEV</name>
    <message>
        <source>标刻状态</source>
        <translation>Marking status</translation>
    </message>
    <message>
        <source>自动红光</source>
        <translation>Automatic red light</translation>
    </message>
    <message>
        <source>连续加工</source>
        <translation>Continuous processing</translation>
    </message>
    <message>
        <source>选择标刻</source>
        <translation>Select marking</translation>
    </message>
    <message>
        <source>红光轮廓</source>
        <translation>Red light outline</translation>
    </message>
    <message>
        <source>预览(F1)</source>
        <translation>Preview (F1)</translation>
    </message>
    <message>
        <source>对焦(F3)</source>
        <translation>Focus(F3)</translation>
    </message>
    <message>
        <source>Mark</source>
        <translation>Mark</translation>
    </message>
    <message>
        <source>轴运动中，无法标刻！</source>
        <translation>Unable to mark during axis movement!</translation>
    </message>
    <message>
        <source>Please Add At Least One Element</source>
        <translation>Please Add At Least One Element</translation>
    </message>
    <message>
        <source>Please Add At Least One doc</source>
        <translation>Please Add At Least One doc</translation>
    </message>
    <message>
        <source>The Graphic Element Exceeds The Marking Range, Please Check</source>
        <translation>The Graphic Element Exceeds The Marking Range, Please Check</translation>
    </message>
    <message>
        <source>检测到高温或者设备倾斜</source>
        <translation>High temperature or device tilt detected</translation>
    </message>
    <message>
        <source>没有等待开关的标刻：请先点击标刻。</source>
        <translation>No Mark is waiting for the switch: press Mark first.</translation>
    </message>
    <message>
        <source>对焦失败，请手动对焦</source>
        <translation>Focus failed, please focus manually</translation>
    </message>
    <message>
        <source>已经对焦成功</source>
        <translation>Focus has been successful</translation>
    </message>
    <message>
        <source>打标数据太大：一次最多 %1 百万个矢量。请减少标刻次数，或缩小图片、降低其分辨率。</source>
        <translation>The marking job is too large: at most %1 million vectors at a time. Mark fewer passes, or make the picture smaller or lower its resolution.</translation>
    </message>
    <message>
        <source>正在生成打标数据，请稍候…</source>
        <translation>Preparing the marking data, please wait…</translation>
    </message>
    <message>
        <source>%1 (object %2)</source>
        <translation>%1 (object %2)</translation>
    </message>
    <message>
        <source>its fill would need more than %L1 lines: widen its line spacing or fill fewer shapes at once</source>
        <translation>its fill would need more than %L1 lines: widen its line spacing or fill fewer shapes at once</translation>
    </message>
    <message>
        <source>its fill could not be made: %1</source>
        <translation>its fill could not be made: %1</translation>
    </message>
    <message>
        <source>its array holds too many copies to be built</source>
        <translation>its array holds too many copies to be built</translation>
    </message>
    <message>
        <source>its axis cannot return to zero: enable the axis&apos;s zero point and give it a zero run speed. Nothing was moved.</source>
        <translation>its axis cannot return to zero: enable the axis&apos;s zero point and give it a zero run speed. Nothing was moved.</translation>
    </message>
    <message>
        <source>This job cannot run:
%1</source>
        <translation>This job cannot run:
%1</translation>
    </message>
    <message>
        <source>its lines could not be made: %1</source>
        <translation>its lines could not be made: %1</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>and %n more</numerusform>
            <numerusform>and %n more</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing can be marked: these objects cannot be marked as they are set.
%1</source>
        <translation>Nothing can be marked: these objects cannot be marked as they are set.
%1</translation>
    </message>
    <message>
        <source>These objects cannot be marked as they are set:
%1

Mark the rest without them?</source>
        <translation>These objects cannot be marked as they are set:
%1

Mark the rest without them?</translation>
    </message>
</context>
<context>
    <name>MarkSet</name>
    <message>
        <source>平面标刻</source>
        <translation>Flat engraving</translation>
    </message>
    <message>
        <source>滚轴标刻</source>
        <translation>Roller engraving</translation>
    </message>
    <message>
        <source>夹爪标刻</source>
        <translation>Claw engraving</translation>
    </message>
    <message>
        <source>扩幅标刻</source>
        <translation>Expanded engraving</translation>
    </message>
    <message>
        <source>批量标刻</source>
        <translation>Batch engraving</translation>
    </message>
    <message>
        <source>浮雕标刻</source>
        <translation>Embossed engraving</translation>
    </message>
    <message>
        <source>已从参数库同步 %1 个材质参数。</source>
        <translation>Synchronized %1 material parameters from the parameter library.</translation>
    </message>
    <message>
        <source>该功能暂不可用。</source>
        <translation type="vanished">This function is not available yet.</translation>
    </message>
</context>
<context>
    <name>MarkSet_RUX</name>
    <message>
        <source>设置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>同步参数库</source>
        <translation>Synchronize Parameter Library</translation>
    </message>
    <message>
        <source>标刻模式</source>
        <translation>Marking mode</translation>
    </message>
    <message>
        <source>批量填充</source>
        <translation>Batch filling</translation>
    </message>
    <message>
        <source>滚轴</source>
        <translation>Roller</translation>
    </message>
    <message>
        <source>周长(mm)</source>
        <translation>Circumference (mm)</translation>
    </message>
    <message>
        <source>夹具</source>
        <translation>Jaw</translation>
    </message>
    <message>
        <source>直径(mm)</source>
        <translation>Diameter (mm)</translation>
    </message>
    <message>
        <source>工件直径:</source>
        <translation>Workpiece diameter:</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>转动</source>
        <translation>turn</translation>
    </message>
    <message>
        <source>手动调整(mm)：</source>
        <translation>Manual adjustment (mm):</translation>
    </message>
    <message>
        <source>材质</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>光源</source>
        <translation>Light source</translation>
    </message>
    <message>
        <source>蓝光</source>
        <translation>Blue light</translation>
    </message>
    <message>
        <source>红光</source>
        <translation>Red light</translation>
    </message>
    <message>
        <source>分辨率</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>高度(mm)</source>
        <translation>Height (mm)</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>调整</source>
        <translation>Adjustment</translation>
    </message>
    <message>
        <source>功率(%)</source>
        <translation>Power (%)</translation>
    </message>
    <message>
        <source>速度(mm/s)</source>
        <translation>Speed (mm/s)</translation>
    </message>
    <message>
        <source>频率(kHz)</source>
        <translation>Frequency (kHz)</translation>
    </message>
    <message>
        <source>打点时间</source>
        <translation>Dotting time</translation>
    </message>
    <message>
        <source>us</source>
        <translation>us</translation>
    </message>
    <message>
        <source>标刻次数</source>
        <translation>Marking times</translation>
    </message>
    <message>
        <source>次</source>
        <translation>times</translation>
    </message>
    <message>
        <source>高度(mm):</source>
        <translation>Height (mm):</translation>
    </message>
    <message>
        <source>自动对焦</source>
        <translation>Autofocus</translation>
    </message>
    <message>
        <source>测高</source>
        <translation>Height measurement</translation>
    </message>
    <message>
        <source>手动Z轴</source>
        <translation>Manual Z axis</translation>
    </message>
    <message>
        <source>拍照定位:</source>
        <translation>Photo positioning:</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
</context>
<context>
    <name>MarkStatusDlg</name>
    <message>
        <source>加工窗口</source>
        <translation>Processing window</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Stop mark error:</source>
        <translation>Stop mark error:</translation>
    </message>
    <message>
        <source>预览总时间</source>
        <translation>Total Processing Time</translation>
    </message>
    <message>
        <source>加工总时间</source>
        <translation>Total Processing Time</translation>
    </message>
    <message>
        <source>当前预览计时</source>
        <translation>Current preview timing</translation>
    </message>
    <message>
        <source>当前加工时间</source>
        <translation>Current processing time</translation>
    </message>
    <message>
        <source>剩余预览计时</source>
        <translation>Remaining preview timing</translation>
    </message>
    <message>
        <source>剩余加工时间</source>
        <translation>Remaining Processing Time</translation>
    </message>
    <message>
        <source>In Focus Indication...</source>
        <translation>In Focus Indication...</translation>
    </message>
    <message>
        <source>请按下开关执行打标</source>
        <translation>Please press the switch to start marking</translation>
    </message>
    <message>
        <source>预览窗口</source>
        <translation>Preview window</translation>
    </message>
</context>
<context>
    <name>MaterialDlg</name>
    <message>
        <source> 素材 </source>
        <translation> Material </translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>位置</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>delete</translation>
    </message>
</context>
<context>
    <name>MaterialTestArrayDlg</name>
    <message>
        <source>材质测试阵列</source>
        <translation>Material test array</translation>
    </message>
    <message>
        <source>光源选择:</source>
        <translation>Light source selection:</translation>
    </message>
    <message>
        <source>红光</source>
        <translation>Red light</translation>
    </message>
    <message>
        <source>蓝光</source>
        <translation>Blue light</translation>
    </message>
    <message>
        <source>列</source>
        <translation>Column</translation>
    </message>
    <message>
        <source>行</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>最大值</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>最小值</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>列数</source>
        <translation>Number of columns</translation>
    </message>
    <message>
        <source>行数</source>
        <translation>Number of rows</translation>
    </message>
    <message>
        <source>列间距</source>
        <translation>Column spacing</translation>
    </message>
    <message>
        <source>行间距</source>
        <translation>Line spacing</translation>
    </message>
    <message>
        <source>坐标文字填充</source>
        <translation>Coordinate text filling</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>速度mm/s</source>
        <translation>Speed (mm/s)</translation>
    </message>
    <message>
        <source>功率%</source>
        <translation>Power (%)</translation>
    </message>
    <message>
        <source>输入数据不正确</source>
        <translation>Incorrect data entered</translation>
    </message>
</context>
<context>
    <name>MatrixDialog</name>
    <message>
        <source>变换</source>
        <translation>Transform</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="vanished">Close</translation>
    </message>
    <message>
        <source>应用复制</source>
        <translation>Apply copy</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
</context>
<context>
    <name>MatrixLean</name>
    <message>
        <source>倾斜</source>
        <translation>Tilt</translation>
    </message>
</context>
<context>
    <name>MatrixMirror</name>
    <message>
        <source>比例</source>
        <translation>Proportion</translation>
    </message>
    <message>
        <source>镜像</source>
        <translation>Mirror</translation>
    </message>
</context>
<context>
    <name>MatrixMove</name>
    <message>
        <source>位置</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>相对移动</source>
        <translation>Relative movement</translation>
    </message>
</context>
<context>
    <name>MatrixRotate</name>
    <message>
        <source>角度</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>中心</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>相对中心</source>
        <translation>Relative center</translation>
    </message>
</context>
<context>
    <name>MatrixSize</name>
    <message>
        <source>尺寸</source>
        <translation>Size</translation>
    </message>
</context>
<context>
    <name>MesObject</name>
    <message>
        <source>Keyboard input</source>
        <translation>Keyboard input</translation>
    </message>
</context>
<context>
    <name>ModifyPenName</name>
    <message>
        <source>材质名称</source>
        <translation>Material name</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ObjListDock</name>
    <message>
        <source>圆</source>
        <translation>Round</translation>
    </message>
    <message>
        <source>贝塞尔</source>
        <translation>Bezier</translation>
    </message>
    <message>
        <source>椭圆</source>
        <translation>Oval</translation>
    </message>
    <message>
        <source>多段线</source>
        <translation>Polyline</translation>
    </message>
    <message>
        <source>矩形</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>多边形</source>
        <translation>Polygon</translation>
    </message>
    <message>
        <source>文本</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>条形码</source>
        <translation>Barcode</translation>
    </message>
    <message>
        <source>二维码</source>
        <translation>QR Code</translation>
    </message>
    <message>
        <source>双纽线</source>
        <translation>Lemniscate</translation>
    </message>
    <message>
        <source>位图</source>
        <translation>Bitmap</translation>
    </message>
    <message>
        <source>输入端口</source>
        <translation>Input port</translation>
    </message>
    <message>
        <source>输出端口</source>
        <translation>Output port</translation>
    </message>
    <message>
        <source>定时器</source>
        <translation>Timer</translation>
    </message>
    <message>
        <source>扩展轴</source>
        <translation>Extension axis</translation>
    </message>
    <message>
        <source>螺旋线</source>
        <translation>Spiral line</translation>
    </message>
    <message>
        <source>正弦线</source>
        <translation>Sine line</translation>
    </message>
    <message>
        <source>基数样条曲线</source>
        <translation>Cardinal spline curve</translation>
    </message>
    <message>
        <source>NURBS曲线</source>
        <translation>NURBS Curve</translation>
    </message>
    <message>
        <source>点</source>
        <translation>Dot</translation>
    </message>
    <message>
        <source>自绘</source>
        <translation>Self-drawing</translation>
    </message>
    <message>
        <source>编组</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>曲线</source>
        <translation>Curve</translation>
    </message>
    <message>
        <source>red light</source>
        <translation>red light</translation>
    </message>
    <message>
        <source>blue light</source>
        <translation>blue light</translation>
    </message>
    <message>
        <source>对象列表</source>
        <translation>Object List</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>标志</source>
        <translation>Flag</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>Unlock</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Move up</translation>
    </message>
    <message>
        <source>Move top</source>
        <translation>Move top</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Move down</translation>
    </message>
    <message>
        <source>Move bottom</source>
        <translation>Move bottom</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rename</translation>
    </message>
</context>
<context>
    <name>ObjPropertyWidget</name>
    <message>
        <source>图形属性</source>
        <translation>Graphic Attribute</translation>
    </message>
    <message>
        <source>阵列</source>
        <translation>Array</translation>
    </message>
    <message>
        <source>图片属性</source>
        <translation>Picture Attribute</translation>
    </message>
    <message>
        <source>条形码属性</source>
        <translation>BarCode Attribute</translation>
    </message>
    <message>
        <source>二维码属性</source>
        <translation>2-D code properties</translation>
    </message>
    <message>
        <source>文本属性</source>
        <translation>Text properties</translation>
    </message>
</context>
<context>
    <name>ObjectSetting</name>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:11pt;&quot;&gt;加工类型&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:11pt;&quot;&gt;Processing Type&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>线条标刻</source>
        <translation>Line marking</translation>
    </message>
    <message>
        <source>填充标刻</source>
        <translation>Fill marking</translation>
    </message>
    <message>
        <source>材质工艺</source>
        <translation>Material technology</translation>
    </message>
    <message>
        <source>激光光源</source>
        <translation>Laser light source</translation>
    </message>
    <message>
        <source>蓝光</source>
        <translation>Blue light</translation>
    </message>
    <message>
        <source>红光</source>
        <translation>Red light</translation>
    </message>
    <message>
        <source>功率(%)</source>
        <translation>Power (%)</translation>
    </message>
    <message>
        <source>速度(mm/s)</source>
        <translation>Speed (mm/s)</translation>
    </message>
    <message>
        <source>加工次数</source>
        <translation>Processing times</translation>
    </message>
    <message>
        <source>雕刻密度</source>
        <translation>Engraving density</translation>
    </message>
    <message>
        <source>扫描模式</source>
        <translation>Scan mode</translation>
    </message>
    <message>
        <source>双向扫描</source>
        <translation>Bidirectional scanning</translation>
    </message>
    <message>
        <source>单向扫描</source>
        <translation>Unidirectional scanning</translation>
    </message>
</context>
<context>
    <name>Occ3DDialog</name>
    <message>
        <source>3D浮雕</source>
        <translation>3D relief</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="vanished">Close</translation>
    </message>
    <message>
        <source>3D浮雕模块未安装。</source>
        <translation type="vanished">The 3D relief module is not installed.</translation>
    </message>
</context>
<context>
    <name>OnlineGalleryPageDialog</name>
    <message>
        <source>Online Gallery</source>
        <translation>Online gallery</translation>
    </message>
    <message>
        <source>在线图库暂不可用。</source>
        <translation>The online gallery is not available.</translation>
    </message>
</context>
<context>
    <name>OutlineDialog</name>
    <message>
        <source>内外轮廓</source>
        <translation>Internal and external contours</translation>
    </message>
    <message>
        <source>偏移距离(mm)</source>
        <translation>Offset distance (mm)</translation>
    </message>
    <message>
        <source>外部</source>
        <translation>external</translation>
    </message>
    <message>
        <source>内部</source>
        <translation>internal</translation>
    </message>
    <message>
        <source>角类型</source>
        <translation>Angle type</translation>
    </message>
    <message>
        <source>直角</source>
        <translation type="vanished">Straight</translation>
    </message>
    <message>
        <source>圆角</source>
        <translation type="vanished">Round</translation>
    </message>
    <message>
        <source>斜角</source>
        <translation type="vanished">Oblique</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>保留位图内部轮廓</source>
        <translation>Preserve bitmap interior outlines</translation>
    </message>
</context>
<context>
    <name>OutputFileDialog</name>
    <message>
        <source>输出文本</source>
        <translation>Output text</translation>
    </message>
    <message>
        <source>输出使能</source>
        <translation>Output enable</translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>加工时输出文本到指定文件</source>
        <translation>Output text to the specified file during processing</translation>
    </message>
    <message>
        <source>加工时输出时间到指定文件</source>
        <translation>Output time to the specified file during processing</translation>
    </message>
    <message>
        <source>检查文本是否被标刻过</source>
        <translation>Check if the text is marked</translation>
    </message>
    <message>
        <source>每次覆盖写入</source>
        <translation>Overwrite every time</translation>
    </message>
    <message>
        <source>定时清空文件内容</source>
        <translation>Clear file contents regularly</translation>
    </message>
    <message>
        <source>清空时间</source>
        <translation>Clear time</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>OutputWidget</name>
    <message>
        <source>I/O输出条件</source>
        <translation>I/O Output conditions</translation>
    </message>
    <message>
        <source>变化沿</source>
        <translation>Change along</translation>
    </message>
    <message>
        <source>脉冲/电平</source>
        <translation>Pulse/Level</translation>
    </message>
</context>
<context>
    <name>ParaPageDialog</name>
    <message>
        <source>保存参数到板卡失败</source>
        <translation>Failed to save parameters to the board</translation>
    </message>
</context>
<context>
    <name>PdfDlg</name>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>页总数: </source>
        <translation>Total number of pages:</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>delete</translation>
    </message>
</context>
<context>
    <name>PenJson</name>
    <message>
        <source>Pen %1: &quot;%2&quot; is not a whole number.</source>
        <translation>Pen %1: &quot;%2&quot; is not a whole number.</translation>
    </message>
    <message>
        <source>Pen %1: &quot;%2&quot; is not a number.</source>
        <translation>Pen %1: &quot;%2&quot; is not a number.</translation>
    </message>
    <message>
        <source>Pen %1: &quot;%2&quot; is not true or false.</source>
        <translation>Pen %1: &quot;%2&quot; is not true or false.</translation>
    </message>
    <message>
        <source>Pen %1: &quot;%2&quot; is not a text.</source>
        <translation>Pen %1: &quot;%2&quot; is not a text.</translation>
    </message>
    <message>
        <source>Pen %1: &quot;%2&quot; is %3, outside the range %4 to %5.</source>
        <translation>Pen %1: &quot;%2&quot; is %3, outside the range %4 to %5.</translation>
    </message>
    <message>
        <source>The file is not valid JSON: %1 at offset %2.</source>
        <translation>The file is not valid JSON: %1 at offset %2.</translation>
    </message>
    <message>
        <source>The file does not hold a list of pens (a JSON array).</source>
        <translation>The file does not hold a list of pens (a JSON array).</translation>
    </message>
    <message>
        <source>The file holds no pens.</source>
        <translation>The file holds no pens.</translation>
    </message>
    <message>
        <source>Pen %1 is not a JSON object.</source>
        <translation>Pen %1 is not a JSON object.</translation>
    </message>
    <message>
        <source>The file cannot be opened: %1</source>
        <translation>The file cannot be opened: %1</translation>
    </message>
</context>
<context>
    <name>PenParamLibrary</name>
    <message>
        <source>笔号参数库</source>
        <translation>Pen number parameter library</translation>
    </message>
    <message>
        <source>参数库</source>
        <translation>Parameter library</translation>
    </message>
    <message>
        <source>当前参数另存为</source>
        <translation>Save current parameters as</translation>
    </message>
    <message>
        <source>删除被选中参数</source>
        <translation>Delete the selected parameter</translation>
    </message>
    <message>
        <source>参数设为默认值</source>
        <translation>Set parameters as default</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>The Parameter Name Already Exists! Do You Cover The Old Parameters?</source>
        <translation>The Parameter Name Already Exists! Do You Cover The Old Parameters?</translation>
    </message>
    <message>
        <source>Please Select A Parameter First</source>
        <translation>Please Select A Parameter First</translation>
    </message>
    <message>
        <source>Cannot Delete Default Configs, Please Re-Select</source>
        <translation>Cannot Delete Default Configs, Please Re-Select</translation>
    </message>
</context>
<context>
    <name>PenSelectDialog</name>
    <message>
        <source>按笔号选择对象</source>
        <translation>Select objects by pen number</translation>
    </message>
    <message>
        <source>笔号</source>
        <translation>Pen number</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Color</translation>
    </message>
</context>
<context>
    <name>PickTool</name>
    <message>
        <source>Cancel select</source>
        <translation>Cancel select</translation>
    </message>
    <message>
        <source>Invert Selection</source>
        <translation>Invert Selection</translation>
    </message>
    <message>
        <source>Return To Center Point</source>
        <translation>Return To Center Point</translation>
    </message>
    <message>
        <source>Snap grid</source>
        <translation>Snap grid</translation>
    </message>
    <message>
        <source>Paster</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>Picture Editing</source>
        <translation>Picture Editing</translation>
    </message>
    <message>
        <source>Convert To Vectorgraph</source>
        <translation>Convert To Vectorgraph</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Move up</translation>
    </message>
    <message>
        <source>Move top</source>
        <translation>Move top</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Move down</translation>
    </message>
    <message>
        <source>Move bottom</source>
        <translation>Move bottom</translation>
    </message>
    <message>
        <source>图片编辑器暂不可用。</source>
        <translation>The picture editor is not available.</translation>
    </message>
    <message>
        <source>该功能暂不可用。</source>
        <translation>This function is not available yet.</translation>
    </message>
</context>
<context>
    <name>PictureTool</name>
    <message>
        <source>Converting file, please wait for a minute</source>
        <translation>Converting file, please wait for a minute</translation>
    </message>
</context>
<context>
    <name>PolygonWidget</name>
    <message>
        <source>边数</source>
        <translation>Number of edges</translation>
    </message>
    <message>
        <source>圆角半径(mm)</source>
        <translation>Corner radius (mm)</translation>
    </message>
</context>
<context>
    <name>PowerMapDialog</name>
    <message>
        <source>点功率映射</source>
        <translation>Point power mapping</translation>
    </message>
    <message>
        <source>灰度</source>
        <translation>Grayscale</translation>
    </message>
    <message>
        <source>功率</source>
        <translation>Power</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>最小值</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>最大值</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Gray</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Power</translation>
    </message>
    <message>
        <source>Minimum value</source>
        <translation>Minimum value</translation>
    </message>
    <message>
        <source>Maximum value</source>
        <translation>Maximum value</translation>
    </message>
</context>
<context>
    <name>PowerMapDlg</name>
    <message>
        <source>功率(%)</source>
        <translation>Power (%)</translation>
    </message>
    <message>
        <source>实际比例(%)</source>
        <translation>Actual ratio (%)</translation>
    </message>
    <message>
        <source>功率映射</source>
        <translation>Power mapping</translation>
    </message>
</context>
<context>
    <name>ProcessingType</name>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:11pt;&quot;&gt;加工类型&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:11pt;&quot;&gt;Processing Type&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>线条标刻</source>
        <translation>Line marking</translation>
    </message>
    <message>
        <source>填充标刻</source>
        <translation>Fill marking</translation>
    </message>
    <message>
        <source>材质工艺</source>
        <translation>Material technology</translation>
    </message>
    <message>
        <source>激光光源</source>
        <translation>Laser light source</translation>
    </message>
    <message>
        <source>蓝光</source>
        <translation>Blue light</translation>
    </message>
    <message>
        <source>红光</source>
        <translation>Red light</translation>
    </message>
    <message>
        <source>打点时间(us)</source>
        <translation>Dotting time (us)</translation>
    </message>
    <message>
        <source>功率范围(%)</source>
        <translation>Power range (%)</translation>
    </message>
    <message>
        <source>功率(%)</source>
        <translation>Power (%)</translation>
    </message>
    <message>
        <source>速度(mm/s)</source>
        <translation>Speed (mm/s)</translation>
    </message>
    <message>
        <source>加工次数</source>
        <translation>Processing times</translation>
    </message>
    <message>
        <source>雕刻密度</source>
        <translation>Engraving density</translation>
    </message>
    <message>
        <source>图像模式</source>
        <translation>Picture mode</translation>
    </message>
    <message>
        <source>灰度</source>
        <translation>Grayscale</translation>
    </message>
    <message>
        <source>网点</source>
        <translation>Lattice point</translation>
    </message>
    <message>
        <source>扫描模式</source>
        <translation>Scan mode</translation>
    </message>
    <message>
        <source>双向扫描</source>
        <translation>Bidirectional scanning</translation>
    </message>
    <message>
        <source>单向扫描</source>
        <translation>Unidirectional scanning</translation>
    </message>
</context>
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
    <message>
        <source>LeftTop</source>
        <translation>LeftTop</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>RightTop</source>
        <translation>RightTop</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>RightBottom</source>
        <translation>RightBottom</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>LeftBottom</source>
        <translation>LeftBottom</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>调试模式写入文件成功</source>
        <translation>The debug mode has been written to the file</translation>
    </message>
    <message>
        <source>The length of the input character must be equal to</source>
        <translation>The length of the input character must be equal to</translation>
    </message>
    <message>
        <source>The input character must be an integer</source>
        <translation>The input character must be an integer</translation>
    </message>
    <message>
        <source>Integer must be greater than or equal to</source>
        <translation>Integer must be greater than or equal to</translation>
    </message>
    <message>
        <source>Integer must be less than or equal to</source>
        <translation>Integer must be less than or equal to</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Save File</translation>
    </message>
    <message>
        <source>Json Files (*.json)</source>
        <translation>Json Files (*.json)</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Closed</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Finished</translation>
    </message>
    <message>
        <source>Cancle</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Component file does not exist!</source>
        <translation>Component file does not exist!</translation>
    </message>
    <message>
        <source>Seal file does not exist!</source>
        <translation>Seal file does not exist!</translation>
    </message>
    <message>
        <source>原图</source>
        <translation>Original image</translation>
    </message>
    <message>
        <source>灰度图</source>
        <translation>Grayscale</translation>
    </message>
    <message>
        <source>素描1</source>
        <translation>Sketch 1</translation>
    </message>
    <message>
        <source>素描2</source>
        <translation>Sketch 2</translation>
    </message>
    <message>
        <source>漫画</source>
        <translation>Comic</translation>
    </message>
    <message>
        <source>黑白</source>
        <translation>Black and White</translation>
    </message>
    <message>
        <source>雕刻</source>
        <translation>Engraving</translation>
    </message>
    <message>
        <source>浮雕</source>
        <translation>Embossment</translation>
    </message>
    <message>
        <source>Select files to add to the material library</source>
        <translation>Select files to add to the material library</translation>
    </message>
    <message>
        <source>Specify the storage directory for the material library</source>
        <translation>Specify the storage directory for the material library</translation>
    </message>
    <message>
        <source>不支持的协议。例如，试图使用不受支持的协议进行通信。</source>
        <translation>Unsupported protocol. For example, an attempt was made to communicate using an unsupported protocol.</translation>
    </message>
    <message>
        <source>URL 格式错误。指定的 URL 格式不正确。</source>
        <translation>Incorrect URL format. The specified URL is not in the correct format.</translation>
    </message>
    <message>
        <source>无法解析主机名。无法解析指定的主机名。</source>
        <translation>Unable to resolve host name. Unable to resolve the specified host name.</translation>
    </message>
    <message>
        <source>写入错误。写入本地文件时发生错误。</source>
        <translation>Write error. An error occurred while writing to the local file.</translation>
    </message>
    <message>
        <source>操作超时。操作在指定的时间内未能完成。</source>
        <translation>The operation timed out. The operation failed to complete within the specified time.</translation>
    </message>
    <message>
        <source>SSL 连接错误。在 SSL 连接过程中发生错误。</source>
        <translation>SSL connection error. An error occurred during the SSL connection process.</translation>
    </message>
    <message>
        <source>SSL 证书问题。SSL 证书验证失败或有问题。</source>
        <translation>SSL certificate problem. The SSL certificate verification failed or there is a problem.</translation>
    </message>
    <message>
        <source>登录被拒绝。登录服务器时被拒绝，可能是因为错误的用户名或密码。</source>
        <translation>Login denied. Your login to the server was denied, probably because of an incorrect username or password.</translation>
    </message>
    <message>
        <source>远程文件未找到。指定的远程文件不存在。</source>
        <translation>Remote file not found. The specified remote file does not exist.</translation>
    </message>
    <message>
        <source>发生错误</source>
        <translation>An error occurred</translation>
    </message>
</context>
<context>
    <name>QrCodePropertyDialog</name>
    <message>
        <source>二维码属性</source>
        <translation>2-D code properties</translation>
    </message>
    <message>
        <source>二维码的更多设置尚未提供</source>
        <translation type="vanished">The further 2-D code settings are not available yet</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Application</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>纠错级别</source>
        <translation>Error correction level</translation>
    </message>
    <message>
        <source>掩码</source>
        <translation>Mask</translation>
    </message>
    <message>
        <source>模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>行</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>比例</source>
        <translation>Ratio</translation>
    </message>
    <message>
        <source>留白点数</source>
        <translation>White space points</translation>
    </message>
    <message>
        <source>X点倍数</source>
        <translation>X-point multiples</translation>
    </message>
    <message>
        <source>Y点倍数</source>
        <translation>Y-point multiples</translation>
    </message>
    <message>
        <source>反转</source>
        <translation>Reversal</translation>
    </message>
    <message>
        <source>GS1使能</source>
        <translation>GS1 Enable</translation>
    </message>
    <message>
        <source>是否使用GS分隔符</source>
        <translation>Whether to use GS separator</translation>
    </message>
    <message>
        <source>使用中括号</source>
        <translation>Use square brackets</translation>
    </message>
    <message>
        <source>模块固定方向</source>
        <translation>Module fixing direction</translation>
    </message>
    <message>
        <source>是否弓形路径</source>
        <translation>Is the path arcuate?</translation>
    </message>
    <message>
        <source>明码属性</source>
        <translation>Plain code attributes</translation>
    </message>
    <message>
        <source>字体选择</source>
        <translation>Font selection</translation>
    </message>
    <message>
        <source>笔号</source>
        <translation>Pen number</translation>
    </message>
    <message>
        <source>字号</source>
        <translation>Font size</translation>
    </message>
    <message>
        <source>字间距</source>
        <translation>Word spacing</translation>
    </message>
    <message>
        <source>X偏移</source>
        <translation>X Offset</translation>
    </message>
    <message>
        <source>Y偏移</source>
        <translation>Y Offset</translation>
    </message>
    <message>
        <source>填充</source>
        <translation>Filling</translation>
    </message>
    <message>
        <source>自定义文本</source>
        <translation>Custom text</translation>
    </message>
    <message>
        <source>#字符 ?删除 %校验 /换行</source>
        <translation>#character ?delete %check /line break</translation>
    </message>
</context>
<context>
    <name>QrCodeWidget</name>
    <message>
        <source>二维码类型</source>
        <translation>QR code type</translation>
    </message>
    <message>
        <source>填充</source>
        <translation>Filling</translation>
    </message>
    <message>
        <source>样式</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>输出</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>反转</source>
        <translation>Reversal</translation>
    </message>
    <message>
        <source>显示文字</source>
        <translation>Display text</translation>
    </message>
    <message>
        <source>字体</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>笔号</source>
        <translation>Pen number</translation>
    </message>
    <message>
        <source>字号(PT)</source>
        <translation>Font size (PT)</translation>
    </message>
    <message>
        <source>更多设置</source>
        <translation>More settings</translation>
    </message>
</context>
<context>
    <name>RUX_ToolbarParts</name>
    <message>
        <source>分享到社区</source>
        <translation>Share to the community</translation>
    </message>
    <message>
        <source>RUX Projects</source>
        <translation>RUX Projects</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>公告</source>
        <translation>Announcement</translation>
    </message>
    <message>
        <source>商城</source>
        <translation>Mall</translation>
    </message>
</context>
<context>
    <name>RecommdanDlg</name>
    <message>
        <source>推荐值设置</source>
        <translation>Recommended values</translation>
    </message>
    <message>
        <source>理论值</source>
        <translation>Theoretical values</translation>
    </message>
    <message>
        <source>实测值</source>
        <translation>Measured values</translation>
    </message>
    <message>
        <source>比例</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>产生推荐值</source>
        <translation>Produce recommended values</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>数据不匹配，请检查校正类型！</source>
        <translation>The data do not match, please check the correction type!</translation>
    </message>
    <message>
        <source>发送的不是BOX校正数据，请检查校正类型！</source>
        <translation>The data sent are not box correction data, please check the correction type!</translation>
    </message>
    <message>
        <source>数据发送成功！</source>
        <translation>Data sent successfully!</translation>
    </message>
    <message>
        <source>Failed to find recommended values, please check!</source>
        <translation>Failed to find recommended values, please check!</translation>
    </message>
    <message>
        <source>The recommended value parameter is out of range, please check!</source>
        <translation>The recommended value parameter is out of range, please check!</translation>
    </message>
</context>
<context>
    <name>RectWidget</name>
    <message>
        <source>圆解程度</source>
        <translation>Degree of rounded corner</translation>
    </message>
    <message>
        <source>一致性</source>
        <translation>Uniformity</translation>
    </message>
    <message>
        <source>顺时针</source>
        <translation>Clockwise</translation>
    </message>
</context>
<context>
    <name>RotaryModeDialog</name>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Axis</source>
        <translation>Axis</translation>
    </message>
    <message>
        <source>滚轴参数设置</source>
        <translation>Roller parameter settings</translation>
    </message>
    <message>
        <source>夹爪参数设置</source>
        <translation>Clamp parameter settings</translation>
    </message>
    <message>
        <source>小车扩幅参数设置</source>
        <translation>Carriage expansion parameter settings</translation>
    </message>
    <message>
        <source>Z轴</source>
        <translation>Z axis</translation>
    </message>
    <message>
        <source>参数文件保存失败：</source>
        <translation>Failed to save the parameter file: </translation>
    </message>
    <message>
        <source>保存参数到板卡失败</source>
        <translation>Failed to save the parameters to the board</translation>
    </message>
</context>
<context>
    <name>RotaryMotionPage</name>
    <message>
        <source>联合加速度</source>
        <translation>Joint acceleration</translation>
    </message>
    <message>
        <source>轴最大速度</source>
        <translation>Axis maximum speed</translation>
    </message>
    <message>
        <source>振镜最大速度</source>
        <translation>Maximum speed of galvanometer</translation>
    </message>
    <message>
        <source>消重阈值</source>
        <translation>Deduplication threshold</translation>
    </message>
    <message>
        <source>尖角圆弧阈值</source>
        <translation>Sharp corner arc threshold</translation>
    </message>
    <message>
        <source>速度插补阈值</source>
        <translation>Speed interpolation threshold</translation>
    </message>
    <message>
        <source>轴摆放模式</source>
        <translation>Axis placement mode</translation>
    </message>
    <message>
        <source>轴加速度</source>
        <translation>Axis acceleration</translation>
    </message>
    <message>
        <source>振镜加速度</source>
        <translation>Galvanometer acceleration</translation>
    </message>
    <message>
        <source>扩幅模式宽度 </source>
        <translation>Extension mode width </translation>
    </message>
    <message>
        <source>使能光功率控制</source>
        <translation>Enable optical power control</translation>
    </message>
    <message>
        <source>标刻完回零点</source>
        <translation>Return to zero point after marking</translation>
    </message>
    <message>
        <source>Swing sideways</source>
        <translation>Swing sideways</translation>
    </message>
    <message>
        <source>Swing upright</source>
        <translation>Swing upright</translation>
    </message>
</context>
<context>
    <name>SealDlg</name>
    <message>
        <source> 印章模板 </source>
        <translation> Seal template </translation>
    </message>
</context>
<context>
    <name>Section3DDialog</name>
    <message>
        <source>3D浮雕</source>
        <translation>3D Relief</translation>
    </message>
    <message>
        <source>模型文件:</source>
        <translation>Model file:</translation>
    </message>
    <message>
        <source>打开...</source>
        <translation>Open...</translation>
    </message>
    <message>
        <source>层数:</source>
        <translation>Layers:</translation>
    </message>
    <message>
        <source>层厚(mm):</source>
        <translation>Layer depth (mm):</translation>
    </message>
    <message>
        <source>像素尺寸(mm):</source>
        <translation>Pixel size (mm):</translation>
    </message>
    <message>
        <source>Z轴移动(mm):</source>
        <translation>Z move (mm):</translation>
    </message>
    <message>
        <source>自动对焦</source>
        <translation>Auto Focus</translation>
    </message>
    <message>
        <source>移动Z轴</source>
        <translation>Move Z Axis</translation>
    </message>
    <message>
        <source>标刻</source>
        <translation>Mark</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>请打开灰度高度图或STL模型。</source>
        <translation>Open a grey height map or an STL model.</translation>
    </message>
    <message>
        <source>无法读取STL模型（错误码 0x%1）。</source>
        <translation>Cannot read the STL model (error 0x%1).</translation>
    </message>
    <message>
        <source>无法读取高度图：%1</source>
        <translation>Cannot read the height map: %1</translation>
    </message>
    <message>
        <source>无法分层（错误码 0x%1）。</source>
        <translation>Cannot slice the model (error 0x%1).</translation>
    </message>
    <message>
        <source>共%1层。</source>
        <translation>%1 layers.</translation>
    </message>
    <message>
        <source>未连接设备。</source>
        <translation>No device is connected.</translation>
    </message>
    <message>
        <source>标刻失败（错误码 0x%1）。</source>
        <translation>Marking failed (error 0x%1).</translation>
    </message>
    <message>
        <source>标刻中...</source>
        <translation>Marking...</translation>
    </message>
    <message>
        <source>标刻完成。</source>
        <translation>Marking finished.</translation>
    </message>
    <message>
        <source>标刻已停止。</source>
        <translation>Marking stopped.</translation>
    </message>
    <message>
        <source>取消分层</source>
        <translation>Cancel slicing</translation>
    </message>
    <message>
        <source>正在分层：%1/%2 层……</source>
        <translation>Slicing: %1 of %2 layers...</translation>
    </message>
    <message>
        <source>分层已取消。</source>
        <translation>Slicing cancelled.</translation>
    </message>
    <message>
        <source>只能读取PNG、JPEG、BMP或GIF图片文件。</source>
        <translation>only PNG, JPEG, BMP or GIF pictures are read.</translation>
    </message>
    <message>
        <source>图片过大（%1 x %2 像素）。</source>
        <translation>the picture is too large (%1 x %2 pixels).</translation>
    </message>
</context>
<context>
    <name>Section3DObject</name>
    <message>
        <source>3D浮雕</source>
        <translation>3D Relief</translation>
    </message>
</context>
<context>
    <name>SettingDialog</name>
    <message>
        <source>系统设置</source>
        <translation>System settings</translation>
    </message>
    <message>
        <source>程序启动时</source>
        <translation type="vanished">At program start</translation>
    </message>
    <message>
        <source>打开文档</source>
        <translation type="vanished">Open document</translation>
    </message>
    <message>
        <source>固定网格间隔</source>
        <translation type="vanished">Fixed grid spacing</translation>
    </message>
    <message>
        <source>间距</source>
        <translation type="vanished">Spacing</translation>
    </message>
    <message>
        <source>水平粘贴偏移</source>
        <translation type="vanished">Horizontal paste offset</translation>
    </message>
    <message>
        <source>垂直粘贴偏移</source>
        <translation type="vanished">Vertical paste offset</translation>
    </message>
    <message>
        <source>平滑系数</source>
        <translation type="vanished">Smoothing</translation>
    </message>
    <message>
        <source>绘制模式</source>
        <translation type="vanished">Drawing mode</translation>
    </message>
    <message>
        <source>自动保存</source>
        <translation type="vanished">Autosave</translation>
    </message>
    <message>
        <source>保存时间间隔</source>
        <translation type="vanished">Save interval</translation>
    </message>
    <message>
        <source>分钟</source>
        <translation type="vanished">minutes</translation>
    </message>
    <message>
        <source>键盘</source>
        <translation type="vanished">Keyboard</translation>
    </message>
    <message>
        <source>微调步距</source>
        <translation type="vanished">Fine step</translation>
    </message>
    <message>
        <source>粗调步距</source>
        <translation type="vanished">Coarse step</translation>
    </message>
    <message>
        <source>旋转角度</source>
        <translation type="vanished">Rotation angle</translation>
    </message>
    <message>
        <source>缩放比例</source>
        <translation type="vanished">Scale ratio</translation>
    </message>
    <message>
        <source>语言</source>
        <translation type="vanished">Language</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Create default file</source>
        <translation type="vanished">Create default file</translation>
    </message>
    <message>
        <source>Open the previous files</source>
        <translation type="vanished">Open the previous files</translation>
    </message>
    <message>
        <source>Ultra low</source>
        <translation type="vanished">Ultra low</translation>
    </message>
    <message>
        <source>Low</source>
        <translation type="vanished">Low</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation type="vanished">Medium</translation>
    </message>
    <message>
        <source>High</source>
        <translation type="vanished">High</translation>
    </message>
    <message>
        <source>Ultra high</source>
        <translation type="vanished">Ultra high</translation>
    </message>
    <message>
        <source>None</source>
        <translation type="vanished">None</translation>
    </message>
    <message>
        <source>Antialiasing</source>
        <translation type="vanished">Antialiasing</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>System Setting</source>
        <translation>System Setting</translation>
    </message>
    <message>
        <source>User Manage</source>
        <translation>User Manage</translation>
    </message>
    <message>
        <source>Shortcut key</source>
        <translation>Shortcut key</translation>
    </message>
</context>
<context>
    <name>ShapeItemWidget</name>
    <message>
        <source>图元名称</source>
        <translation>Shape name</translation>
    </message>
    <message>
        <source>图元类型</source>
        <translation>Shape type</translation>
    </message>
</context>
<context>
    <name>ShortKeyPropertyDialog</name>
    <message>
        <source>设置快捷键</source>
        <translation>Set shortcut key</translation>
    </message>
    <message>
        <source>功能</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation>Shortcut keys</translation>
    </message>
    <message>
        <source>焦点在文本框时禁用</source>
        <translation>Disabled while a text field has the focus</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Short key conflict with:</source>
        <translation>Short key conflict with:</translation>
    </message>
</context>
<context>
    <name>ShortcutKeysDialog</name>
    <message>
        <source>快捷键</source>
        <translation>Shortcut keys</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="vanished">Close</translation>
    </message>
    <message>
        <source>功能</source>
        <translation type="vanished">Function</translation>
    </message>
</context>
<context>
    <name>ShortkeySettingWidget</name>
    <message>
        <source>恢复默认设置</source>
        <translation>Restore defaults</translation>
    </message>
    <message>
        <source>Function</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>Short key</source>
        <translation>Short key</translation>
    </message>
    <message>
        <source>Edit-disabled</source>
        <translation>Edit-disabled</translation>
    </message>
    <message>
        <source>Sure to reset shortcut keys?</source>
        <translation>Sure to reset shortcut keys?</translation>
    </message>
</context>
<context>
    <name>SingleDeviceFinderManage</name>
    <message>
        <source>Devices detected, initializing... </source>
        <translation>Devices detected, initializing... </translation>
    </message>
</context>
<context>
    <name>StatusDock</name>
    <message>
        <source>当前用户：</source>
        <translation>Current user:</translation>
    </message>
    <message>
        <source>零件：</source>
        <translation>Parts:</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>总数：</source>
        <translation>Total:</translation>
    </message>
    <message>
        <source>耗时：</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>设备坐标：</source>
        <translation>Device coordinates:</translation>
    </message>
    <message>
        <source>设备状态：</source>
        <translation>Device status:</translation>
    </message>
    <message>
        <source>标刻完成</source>
        <translation>Marking finished</translation>
    </message>
    <message>
        <source>The total could not be saved; it is kept until the program ends.</source>
        <translation>The total could not be saved; it is kept until the program ends.</translation>
    </message>
</context>
<context>
    <name>SystemSettingWidget</name>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>选择语言</source>
        <translation>Choose language</translation>
    </message>
    <message>
        <source>注：修改后重启软件生效</source>
        <translation>Note: takes effect after the program is restarted</translation>
    </message>
    <message>
        <source>网络设置</source>
        <translation>Network settings</translation>
    </message>
    <message>
        <source>Ip地址</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>子网掩码</source>
        <translation>Subnet mask</translation>
    </message>
    <message>
        <source>网关</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>中文</source>
        <translation>Chinese</translation>
    </message>
</context>
<context>
    <name>TextModifyDialog</name>
    <message>
        <source>文本修改</source>
        <translation>Text modification</translation>
    </message>
    <message>
        <source>原文本</source>
        <translation>Original text</translation>
    </message>
    <message>
        <source>变化后的文本</source>
        <translation>The changed text</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TextPropertyDialog</name>
    <message>
        <source>文本属性</source>
        <translation>Text properties</translation>
    </message>
    <message>
        <source>此版本尚未提供更多文本属性设置</source>
        <translation type="vanished">More text settings are not available in this version yet</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Application</translation>
    </message>
    <message>
        <source>样式设置</source>
        <translation>Style settings</translation>
    </message>
    <message>
        <source>排列</source>
        <translation>Array</translation>
    </message>
    <message>
        <source>水平</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>垂直</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>从左到右</source>
        <translation>From left to right</translation>
    </message>
    <message>
        <source>从上到下</source>
        <translation>From top to bottom</translation>
    </message>
    <message>
        <source>对齐</source>
        <translation>Align</translation>
    </message>
    <message>
        <source>中心</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>上</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>下</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>左</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>右</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>字形</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>粗体</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>斜体</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>点阵</source>
        <translation>Lattice</translation>
    </message>
    <message>
        <source>圆弧文本</source>
        <translation>Arc text</translation>
    </message>
    <message>
        <source>偏移X</source>
        <translation>Offset X</translation>
    </message>
    <message>
        <source>偏移Y</source>
        <translation>Offset Y</translation>
    </message>
    <message>
        <source>半径</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>起始角度</source>
        <translation>Starting angle</translation>
    </message>
    <message>
        <source>顺时针</source>
        <translation>Clockwise</translation>
    </message>
    <message>
        <source>文本在圆弧内侧</source>
        <translation>Text inside the arc</translation>
    </message>
    <message>
        <source>固定角度范围</source>
        <translation>Fixed angle range</translation>
    </message>
    <message>
        <source>角度范围</source>
        <translation>Angle range</translation>
    </message>
    <message>
        <source>字符</source>
        <translation>Character</translation>
    </message>
    <message>
        <source>间距</source>
        <translation>Spacing</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>边距</source>
        <translation>Margin</translation>
    </message>
    <message>
        <source>中心距</source>
        <translation>Center distance</translation>
    </message>
    <message>
        <source>字间距</source>
        <translation>Word spacing</translation>
    </message>
    <message>
        <source>行间距</source>
        <translation>Line spacing</translation>
    </message>
    <message>
        <source>字宽系数</source>
        <translation>Word width factor</translation>
    </message>
    <message>
        <source>等宽文本</source>
        <translation>Equal width text</translation>
    </message>
    <message>
        <source>固定尺寸</source>
        <translation>Fixed size</translation>
    </message>
</context>
<context>
    <name>TextSetDialog</name>
    <message>
        <source>修改文字</source>
        <translation>Modify text</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TextStyleWidget</name>
    <message>
        <source>文本属性</source>
        <translation>Text properties</translation>
    </message>
    <message>
        <source>样式设置</source>
        <translation>Style settings</translation>
    </message>
    <message>
        <source>排列</source>
        <translation>Array</translation>
    </message>
    <message>
        <source>水平</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>垂直</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>从左到右</source>
        <translation>From left to right</translation>
    </message>
    <message>
        <source>从上到下</source>
        <translation>From top to bottom</translation>
    </message>
    <message>
        <source>对齐</source>
        <translation>Align</translation>
    </message>
    <message>
        <source>中心</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>上</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>下</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>左</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>右</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>字形</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>粗体</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>斜体</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>点阵</source>
        <translation>Lattice</translation>
    </message>
    <message>
        <source>更多设置</source>
        <translation>More settings</translation>
    </message>
</context>
<context>
    <name>TextWidget</name>
    <message>
        <source>填充</source>
        <translation>Filling</translation>
    </message>
    <message>
        <source>样式</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>输出</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>字型</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>字体</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>正常</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>加粗</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>点模式</source>
        <translation>Point mode</translation>
    </message>
    <message>
        <source>普通文本</source>
        <translation>plain text</translation>
    </message>
    <message>
        <source>圆弧文本</source>
        <translation>Arc text</translation>
    </message>
    <message>
        <source>对齐</source>
        <translation>Align</translation>
    </message>
    <message>
        <source>居中</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>左上</source>
        <translation>Top left</translation>
    </message>
    <message>
        <source>右上</source>
        <translation>Top right</translation>
    </message>
    <message>
        <source>左下</source>
        <translation>Bottom left</translation>
    </message>
    <message>
        <source>右下</source>
        <translation>Bottom right</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>水平</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>垂直</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>下---&gt;上</source>
        <translation>Down---&gt;Up</translation>
    </message>
    <message>
        <source>右---&gt;左</source>
        <translation>Right---&gt;Left</translation>
    </message>
    <message>
        <source>字间距</source>
        <translation>Word spacing</translation>
    </message>
    <message>
        <source>行间距</source>
        <translation>Line spacing</translation>
    </message>
    <message>
        <source>半径(mm)</source>
        <translation>Radius (mm)</translation>
    </message>
    <message>
        <source>起始角度</source>
        <translation>Starting angle</translation>
    </message>
    <message>
        <source>文本角度</source>
        <translation>text angle</translation>
    </message>
    <message>
        <source>顺时针方向</source>
        <translation>Clockwise direction</translation>
    </message>
    <message>
        <source>文字外向</source>
        <translation>Text extroversion</translation>
    </message>
    <message>
        <source>更多设置</source>
        <translation>More settings</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation>Top Left</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>Top Right</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>Bottom Left</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>Bottom Right</translation>
    </message>
</context>
<context>
    <name>TopEditTool</name>
    <message>
        <source>轮廓</source>
        <translation>Contour</translation>
    </message>
    <message>
        <source>阵列</source>
        <translation>Array</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>编组</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>解组</source>
        <translation>Ungroup</translation>
    </message>
    <message>
        <source>对齐</source>
        <translation>Align</translation>
    </message>
    <message>
        <source>翻转</source>
        <translation>Flip</translation>
    </message>
    <message>
        <source>合并</source>
        <translation>Merge</translation>
    </message>
    <message>
        <source>位置(mm)</source>
        <translation>Position (mm)</translation>
    </message>
    <message>
        <source>移动(方向键)，大尺度移动(Shift+方向键)，移到中点(C)</source>
        <translation>Move (arrow keys), large-scale move (Shift+arrow keys), move to the middle point (C)</translation>
    </message>
    <message>
        <source>尺寸(mm)</source>
        <translation>Size (mm)</translation>
    </message>
    <message>
        <source>放大(Shift+PageUp)，缩小(Shift+PageDown)</source>
        <translation>Zoom in (Shift+PageUp), zoom out (Shift+PageDown)</translation>
    </message>
    <message>
        <source>旋转</source>
        <translation>Rotate</translation>
    </message>
    <message>
        <source>Center Selection</source>
        <translation>Center Selection</translation>
    </message>
    <message>
        <source>锁定宽高比</source>
        <translation>Lock aspect ratio</translation>
    </message>
    <message>
        <source>重置到零角度</source>
        <translation>Reset to zero angle</translation>
    </message>
    <message>
        <source>填充</source>
        <translation>Filling</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>未登陆</source>
        <translation>Not logged in</translation>
    </message>
    <message>
        <source>范围：</source>
        <translation>Scope:</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>UnGroup</source>
        <translation>UnGroup</translation>
    </message>
    <message>
        <source>新建</source>
        <translation>New</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>另保存</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>标尺</source>
        <translation>Ruler</translation>
    </message>
    <message>
        <source>网格</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>视图</source>
        <translation>View</translation>
    </message>
    <message>
        <source>中文</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>区域</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>激光器</source>
        <translation>Laser</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>指示光</source>
        <translation>Indicator light</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>材质参数</source>
        <translation>Material Parameters</translation>
    </message>
    <message>
        <source>材质测试阵列</source>
        <translation>Material Test Array</translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation>Restore Factory Settings</translation>
    </message>
    <message>
        <source>备份参数</source>
        <translation>Backup Parameters</translation>
    </message>
    <message>
        <source>高级</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>保存参数</source>
        <translation>Save parameters</translation>
    </message>
    <message>
        <source>读取参数</source>
        <translation>Load parameters</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation>Shortcut Key</translation>
    </message>
    <message>
        <source>设备信息</source>
        <translation>Device Information</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>左对齐</source>
        <translation>Left align</translation>
    </message>
    <message>
        <source>水平居中</source>
        <translation>Horizontal center</translation>
    </message>
    <message>
        <source>右对齐</source>
        <translation>Right align</translation>
    </message>
    <message>
        <source>上对齐</source>
        <translation>Top align</translation>
    </message>
    <message>
        <source>垂直居中</source>
        <translation>Vertical center</translation>
    </message>
    <message>
        <source>下对齐</source>
        <translation>Bottom align</translation>
    </message>
    <message>
        <source>水平翻转</source>
        <translation>Flip horizontally</translation>
    </message>
    <message>
        <source>垂直翻转</source>
        <translation>Flip vertically</translation>
    </message>
    <message>
        <source>合并图形</source>
        <translation>Merge graphics</translation>
    </message>
    <message>
        <source>图形相交</source>
        <translation>Graphic intersection</translation>
    </message>
    <message>
        <source>排除顶层</source>
        <translation>Exclude top layer</translation>
    </message>
    <message>
        <source>排除相交</source>
        <translation>Exclude intersections</translation>
    </message>
    <message>
        <source>Rectangular</source>
        <translation>Rectangular</translation>
    </message>
    <message>
        <source>Circular</source>
        <translation>Circular</translation>
    </message>
    <message>
        <source>内外轮廓</source>
        <translation>Internal and external contours</translation>
    </message>
    <message>
        <source>下载失败:</source>
        <translation>Download failed:</translation>
    </message>
    <message>
        <source>个人中心暂不可用</source>
        <translation type="vanished">The personal centre is not available yet</translation>
    </message>
    <message>
        <source>状态栏</source>
        <translation>Status bar</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>System settings</translation>
    </message>
    <message>
        <source>设备参数(红光)</source>
        <translation>Device parameters (red light)</translation>
    </message>
    <message>
        <source>设备参数(蓝光)</source>
        <translation>Device parameters (blue light)</translation>
    </message>
    <message>
        <source>扩展轴</source>
        <translation>Extension axis</translation>
    </message>
    <message>
        <source>旋转分割标刻</source>
        <translation>Rotation split marking</translation>
    </message>
</context>
<context>
    <name>Translate</name>
    <message>
        <source>Operation failed, please contact the supplier</source>
        <translation>Operation failed, please contact the supplier</translation>
    </message>
    <message>
        <source>User cancel</source>
        <translation>User cancel</translation>
    </message>
    <message>
        <source>Socket initialization failed</source>
        <translation>Socket initialization failed</translation>
    </message>
    <message>
        <source>gdi+ initialization failed</source>
        <translation>gdi+ initialization failed</translation>
    </message>
    <message>
        <source>Operation timeout</source>
        <translation>Operation timeout</translation>
    </message>
    <message>
        <source>Illegal content length</source>
        <translation>Illegal content length</translation>
    </message>
    <message>
        <source>Illegal parameter</source>
        <translation>Illegal parameter</translation>
    </message>
    <message>
        <source>Content not supported</source>
        <translation>Content not supported</translation>
    </message>
    <message>
        <source>Illegal checksum</source>
        <translation>Illegal checksum</translation>
    </message>
    <message>
        <source>Illegal version</source>
        <translation>Illegal version</translation>
    </message>
    <message>
        <source>Illegal service</source>
        <translation>Illegal service</translation>
    </message>
    <message>
        <source>Illegal shape</source>
        <translation>Illegal shape</translation>
    </message>
    <message>
        <source>Illegal path</source>
        <translation>Illegal path</translation>
    </message>
    <message>
        <source>Illegal shape type</source>
        <translation>Illegal shape type</translation>
    </message>
    <message>
        <source>Illegal plugin</source>
        <translation>Illegal plugin</translation>
    </message>
    <message>
        <source>Out of range</source>
        <translation>Out of range</translation>
    </message>
    <message>
        <source>Memory not enough</source>
        <translation>Memory not enough</translation>
    </message>
    <message>
        <source>Insufficient cache size passed in</source>
        <translation>Insufficient cache size passed in</translation>
    </message>
    <message>
        <source>Write error</source>
        <translation>Write error</translation>
    </message>
    <message>
        <source>Read error</source>
        <translation>Read error</translation>
    </message>
    <message>
        <source>UUID already exists</source>
        <translation>UUID already exists</translation>
    </message>
    <message>
        <source>Device busy or resource occupied</source>
        <translation>Device busy or resource occupied</translation>
    </message>
    <message>
        <source>Insufficient permissions</source>
        <translation>Insufficient permissions</translation>
    </message>
    <message>
        <source>Not initialized</source>
        <translation>Not initialized</translation>
    </message>
    <message>
        <source>Not started</source>
        <translation>Not started</translation>
    </message>
    <message>
        <source>Not supported</source>
        <translation>Not supported</translation>
    </message>
    <message>
        <source>Not opened</source>
        <translation>Not opened</translation>
    </message>
    <message>
        <source>Not loaded</source>
        <translation>Not loaded</translation>
    </message>
    <message>
        <source>Not enabled</source>
        <translation>Not enabled</translation>
    </message>
    <message>
        <source>Not subscribed</source>
        <translation>Not subscribed</translation>
    </message>
    <message>
        <source>Mismatch items</source>
        <translation>Mismatch items</translation>
    </message>
    <message>
        <source>Mode mismatch</source>
        <translation>Mode mismatch</translation>
    </message>
    <message>
        <source>Type mismatch</source>
        <translation>Type mismatch</translation>
    </message>
    <message>
        <source>Access failed</source>
        <translation>Access failed</translation>
    </message>
    <message>
        <source>Parser failed</source>
        <translation>Parser failed</translation>
    </message>
    <message>
        <source>Generate failed</source>
        <translation>Generate failed</translation>
    </message>
    <message>
        <source>Callback not set</source>
        <translation>Callback not set</translation>
    </message>
    <message>
        <source>Reach eof</source>
        <translation>Reach eof</translation>
    </message>
    <message>
        <source>Retry later</source>
        <translation>Retry later</translation>
    </message>
    <message>
        <source>Invalid board</source>
        <translation>Invalid board</translation>
    </message>
    <message>
        <source>Invalid controller</source>
        <translation>Invalid controller</translation>
    </message>
    <message>
        <source>Invalid executor</source>
        <translation>Invalid executor</translation>
    </message>
    <message>
        <source>Executor failed</source>
        <translation>Executor failed</translation>
    </message>
    <message>
        <source>Executor not supported</source>
        <translation>Executor not supported</translation>
    </message>
    <message>
        <source>No valid shape</source>
        <translation>No valid shape</translation>
    </message>
    <message>
        <source>Mark cancelled by user</source>
        <translation>Mark cancelled by user</translation>
    </message>
    <message>
        <source>Can not mark again during the marking process</source>
        <translation>Can not mark again during the marking process</translation>
    </message>
    <message>
        <source>Marking not started</source>
        <translation>Marking not started</translation>
    </message>
    <message>
        <source>正在加工中，请稍后再试！</source>
        <translation>Processing in progress, please try again later!</translation>
    </message>
    <message>
        <source>Invalid datamarker</source>
        <translation>Invalid datamarker</translation>
    </message>
    <message>
        <source>No special information</source>
        <translation>No special information</translation>
    </message>
    <message>
        <source>Marker parameter mismatch</source>
        <translation>Marker parameter mismatch</translation>
    </message>
    <message>
        <source>Device state abnormal</source>
        <translation>Device state abnormal</translation>
    </message>
    <message>
        <source>Abnormal laser status</source>
        <translation>Abnormal laser status</translation>
    </message>
    <message>
        <source>Waiting for data</source>
        <translation>Waiting for data</translation>
    </message>
    <message>
        <source>All data has been marked</source>
        <translation>All data has been marked</translation>
    </message>
    <message>
        <source>Marking data is empty, unable to continue mark</source>
        <translation>Marking data is empty, unable to continue mark</translation>
    </message>
    <message>
        <source>Failed to fetch data</source>
        <translation>Failed to fetch data</translation>
    </message>
    <message>
        <source>Invalid pen id of data</source>
        <translation>Invalid pen id of data</translation>
    </message>
    <message>
        <source>Mismatch data</source>
        <translation>Mismatch data</translation>
    </message>
    <message>
        <source>File is aready exist</source>
        <translation type="vanished">File is aready exist</translation>
    </message>
    <message>
        <source>Prohibit to remove default parameter</source>
        <translation>Prohibit to remove default parameter</translation>
    </message>
    <message>
        <source>Device not found</source>
        <translation>Device not found</translation>
    </message>
    <message>
        <source>Device is invalid</source>
        <translation>Device is invalid</translation>
    </message>
    <message>
        <source>Device id is mismatched</source>
        <translation>Device id is mismatched</translation>
    </message>
    <message>
        <source>Device not associated with data</source>
        <translation>Device not associated with data</translation>
    </message>
    <message>
        <source>Update FPGA failed</source>
        <translation>Update FPGA failed</translation>
    </message>
    <message>
        <source>Can not mark without document</source>
        <translation>Can not mark without document</translation>
    </message>
    <message>
        <source>Can not mark without any shape</source>
        <translation>Can not mark without any shape</translation>
    </message>
    <message>
        <source>Marking is unsupported in the original image preview mode</source>
        <translation>Marking is unsupported in the original image preview mode</translation>
    </message>
    <message>
        <source>The safety door is opened</source>
        <translation>The safety door is opened</translation>
    </message>
    <message>
        <source>Stop marking signal triggered</source>
        <translation>Stop marking signal triggered</translation>
    </message>
    <message>
        <source>Pause marking signal triggered</source>
        <translation>Pause marking signal triggered</translation>
    </message>
    <message>
        <source>Laser alarm signal triggered</source>
        <translation>Laser alarm signal triggered</translation>
    </message>
    <message>
        <source>New file</source>
        <translation>New file</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>Save file</translation>
    </message>
    <message>
        <source>SaveAs file</source>
        <translation>SaveAs file</translation>
    </message>
    <message>
        <source>File manage</source>
        <translation>File manage</translation>
    </message>
    <message>
        <source>Close file</source>
        <translation>Close file</translation>
    </message>
    <message>
        <source>Recently used</source>
        <translation>Recently used</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Data source</source>
        <translation>Data source</translation>
    </message>
    <message>
        <source>System Reboot</source>
        <translation>System Reboot</translation>
    </message>
    <message>
        <source>Power off</source>
        <translation>Power off</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Combine</source>
        <translation>Combine</translation>
    </message>
    <message>
        <source>Split</source>
        <translation>Split</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>UnGroup</source>
        <translation>UnGroup</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>Fill</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sort</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Convert to dotline</source>
        <translation>Convert to dashed line</translation>
    </message>
    <message>
        <source>Split text</source>
        <translation>Split text</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Offset</translation>
    </message>
    <message>
        <source>Array</source>
        <translation>Array</translation>
    </message>
    <message>
        <source>Transform</source>
        <translation>Transform</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>Trim</source>
        <translation>Trim</translation>
    </message>
    <message>
        <source>Auto connect</source>
        <translation>Auto connect</translation>
    </message>
    <message>
        <source>Serial number increase</source>
        <translation>Serial number increase</translation>
    </message>
    <message>
        <source>Serial number decrease</source>
        <translation>Serial number decrease</translation>
    </message>
    <message>
        <source>Serial number reset</source>
        <translation>Serial number reset</translation>
    </message>
    <message>
        <source>Sql data reset</source>
        <translation>Sql data reset</translation>
    </message>
    <message>
        <source>Change text</source>
        <translation>Change text</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Reverse selection</source>
        <translation>Reverse selection</translation>
    </message>
    <message>
        <source>Remove selection</source>
        <translation>Remove selection</translation>
    </message>
    <message>
        <source>Select graphic by pen number</source>
        <translation>Select graphic by pen number</translation>
    </message>
    <message>
        <source>Lock selection</source>
        <translation>Lock selection</translation>
    </message>
    <message>
        <source>Unlock selection</source>
        <translation>Unlock selection</translation>
    </message>
    <message>
        <source>Unlock all</source>
        <translation>Unlock all</translation>
    </message>
    <message>
        <source>Move Shape to Origin</source>
        <translation>Move shape to origin</translation>
    </message>
    <message>
        <source>Horizontal mirror</source>
        <translation>Horizontal mirror</translation>
    </message>
    <message>
        <source>Vertical mirror</source>
        <translation>Vertical mirror</translation>
    </message>
    <message>
        <source>Show or hide paths</source>
        <translation>Show or hide paths</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>View workspace</source>
        <translation>View workspace</translation>
    </message>
    <message>
        <source>View selected objects in maximum view</source>
        <translation>View selected objects in maximum view</translation>
    </message>
    <message>
        <source>View all objects in maximum view</source>
        <translation>View all objects in maximum view</translation>
    </message>
    <message>
        <source>Align left</source>
        <translation>Align left</translation>
    </message>
    <message>
        <source>Align right</source>
        <translation>Align right</translation>
    </message>
    <message>
        <source>Align top</source>
        <translation>Align top</translation>
    </message>
    <message>
        <source>Align bottom</source>
        <translation>Align bottom</translation>
    </message>
    <message>
        <source>Align center</source>
        <translation>Align center</translation>
    </message>
    <message>
        <source>Vertical distribution</source>
        <translation>Vertical distribution</translation>
    </message>
    <message>
        <source>Horizontal distribution</source>
        <translation>Horizontal distribution</translation>
    </message>
    <message>
        <source>Vertical alignment</source>
        <translation>Vertical alignment</translation>
    </message>
    <message>
        <source>Horizontal alignment</source>
        <translation>Horizontal alignment</translation>
    </message>
    <message>
        <source>Arrange from the bottom left corner upwards</source>
        <translation>Arrange from the bottom left corner upwards</translation>
    </message>
    <message>
        <source>Arrange from the top right corner downwards</source>
        <translation>Arrange from the top right corner downwards</translation>
    </message>
    <message>
        <source>Arrange from the top right corner to the left</source>
        <translation>Arrange from the top right corner to the left</translation>
    </message>
    <message>
        <source>Arrange from the bottom left corner to the right</source>
        <translation>Arrange from the bottom left corner to the right</translation>
    </message>
    <message>
        <source>Rotation and motion test</source>
        <translation>Rotation and motion test</translation>
    </message>
    <message>
        <source>Rotation angle mark</source>
        <translation>Rotation angle mark</translation>
    </message>
    <message>
        <source>Rotation divide mark</source>
        <translation>Rotation divide mark</translation>
    </message>
    <message>
        <source>Rotation text mark</source>
        <translation>Rotation text mark</translation>
    </message>
    <message>
        <source>ring mark</source>
        <translation>ring mark</translation>
    </message>
    <message>
        <source>super ruler mark</source>
        <translation>super ruler mark</translation>
    </message>
    <message>
        <source>multifile mark</source>
        <translation>multifile mark</translation>
    </message>
    <message>
        <source>project mark</source>
        <translation>project mark</translation>
    </message>
    <message>
        <source>TCP control mark</source>
        <translation>TCP control mark</translation>
    </message>
    <message>
        <source>Nine point correction</source>
        <translation>Nine point correction</translation>
    </message>
    <message>
        <source>Show grid</source>
        <translation>Show grid</translation>
    </message>
    <message>
        <source>Show scale</source>
        <translation>Show scale</translation>
    </message>
    <message>
        <source>Grid Snap</source>
        <translation>Grid Snap</translation>
    </message>
    <message>
        <source>IO state</source>
        <translation>IO state</translation>
    </message>
    <message>
        <source>标刻</source>
        <translation>Marking</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>对焦</source>
        <translation>Focus</translation>
    </message>
    <message>
        <source>Shape Move Up</source>
        <translation>Shape Move up</translation>
    </message>
    <message>
        <source>Shape Move left</source>
        <translation>Shape Move left</translation>
    </message>
    <message>
        <source>Shape Move right</source>
        <translation>Shape Move right</translation>
    </message>
    <message>
        <source>Shape Move Up coarsely</source>
        <translation>Shape Move up coarsely</translation>
    </message>
    <message>
        <source>Shape Move left coarsely</source>
        <translation>Shape Move left coarsely</translation>
    </message>
    <message>
        <source>Shape Move right coarsely</source>
        <translation>Shape Move right coarsely</translation>
    </message>
    <message>
        <source>Shape Move to center</source>
        <translation>Shape Move to center</translation>
    </message>
    <message>
        <source>Shape rotate clockwise</source>
        <translation>Shape rotate clockwise</translation>
    </message>
    <message>
        <source>Shape zoom in</source>
        <translation>Shape zoom in</translation>
    </message>
    <message>
        <source>Shape zoom out</source>
        <translation>Shape zoom out</translation>
    </message>
    <message>
        <source>Config setting</source>
        <translation>Config setting</translation>
    </message>
    <message>
        <source>Invalid status</source>
        <translation>Invalid status</translation>
    </message>
    <message>
        <source>Ready status</source>
        <translation>Ready status</translation>
    </message>
    <message>
        <source>Prepare to exit</source>
        <translation>Prepare to exit</translation>
    </message>
    <message>
        <source>Prepare for marking</source>
        <translation>Prepare for marking</translation>
    </message>
    <message>
        <source>Waiting for marking</source>
        <translation>Waiting for marking</translation>
    </message>
    <message>
        <source>Marking pause status</source>
        <translation>Marking pause status</translation>
    </message>
    <message>
        <source>Marking in progress...</source>
        <translation>Marking in progress...</translation>
    </message>
    <message>
        <source>preview in progress...</source>
        <translation>preview in progress...</translation>
    </message>
    <message>
        <source>Circle</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>Bezier</source>
        <translation>Bezier</translation>
    </message>
    <message>
        <source>Polyline</source>
        <translation>Polyline</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>Polygon</source>
        <translation>Polygon</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Barcode</source>
        <translation>Barcode</translation>
    </message>
    <message>
        <source>QRcode</source>
        <translation>QRcode</translation>
    </message>
    <message>
        <source>Lemniscate</source>
        <translation>Lemniscate</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>Timer</source>
        <translation>Timer</translation>
    </message>
    <message>
        <source>Axis</source>
        <translation>Axis</translation>
    </message>
    <message>
        <source>Spiral</source>
        <translation>Spiral</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Point</translation>
    </message>
    <message>
        <source>Uninitialized read write function</source>
        <translation>Uninitialized read write function</translation>
    </message>
    <message>
        <source>Protocol type not initialized</source>
        <translation>Protocol type not initialized</translation>
    </message>
    <message>
        <source>File open failed</source>
        <translation>File open failed</translation>
    </message>
    <message>
        <source>File parsing failed</source>
        <translation>File parsing failed</translation>
    </message>
    <message>
        <source>Parameter abnormality</source>
        <translation>Parameter abnormality</translation>
    </message>
    <message>
        <source>Communication abnormality</source>
        <translation>Communication abnormality</translation>
    </message>
    <message>
        <source>FPGA cannot switch to BOOT mode</source>
        <translation>FPGA cannot switch to BOOT mode</translation>
    </message>
    <message>
        <source>FPGA cannot switch to APP mode</source>
        <translation>FPGA cannot switch to APP mode</translation>
    </message>
    <message>
        <source>Waiting for FPGA idle timeout</source>
        <translation>Waiting for FPGA idle timeout</translation>
    </message>
    <message>
        <source>No FPGA version information available</source>
        <translation>No FPGA version information available</translation>
    </message>
    <message>
        <source>Binding failed</source>
        <translation>Binding failed</translation>
    </message>
    <message>
        <source>Failed to query board network information</source>
        <translation>Failed to query board network information</translation>
    </message>
    <message>
        <source>External configuration reset setting</source>
        <translation>External configuration reset setting</translation>
    </message>
    <message>
        <source>Application CRC verification error</source>
        <translation>Application CRC verification error</translation>
    </message>
    <message>
        <source>NSTATUS set by external device due to error</source>
        <translation>NSTATUS set by external device due to error</translation>
    </message>
    <message>
        <source>User watchdog timer timeout, application does not include update module</source>
        <translation>User watchdog timer timeout, application does not include update module</translation>
    </message>
    <message>
        <source>Configuration reset triggered from logical array</source>
        <translation>Configuration reset triggered from logical array</translation>
    </message>
    <message>
        <source>Undefined error</source>
        <translation>Undefined error</translation>
    </message>
    <message>
        <source>Fixed Text</source>
        <translation>Fixed Text</translation>
    </message>
    <message>
        <source>Sequence</source>
        <translation>Sequence</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Shift</translation>
    </message>
    <message>
        <source>Socket</source>
        <translation>Socket</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>Serial</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Keyboard</source>
        <translation>Keyboard</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Fusion</source>
        <translation>Fusion</translation>
    </message>
    <message>
        <source>Separate</source>
        <translation>Separate</translation>
    </message>
    <message>
        <source>Convert to line</source>
        <translation>Convert to line</translation>
    </message>
    <message>
        <source>Convert to arc</source>
        <translation>Convert to arc</translation>
    </message>
    <message>
        <source>Convert to bezier</source>
        <translation>Convert to bezier</translation>
    </message>
    <message>
        <source>section 3D</source>
        <translation>section 3D</translation>
    </message>
    <message>
        <source>Sharp transition</source>
        <translation>Sharp transition</translation>
    </message>
    <message>
        <source>Smooth transition</source>
        <translation>Smooth transition</translation>
    </message>
    <message>
        <source>Symmetry transition</source>
        <translation>Symmetry transition</translation>
    </message>
    <message>
        <source>Direction reverse</source>
        <translation>Direction reverse</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Closed</translation>
    </message>
    <message>
        <source>Align</source>
        <translation>Align</translation>
    </message>
    <message>
        <source>Remove Node</source>
        <translation>Remove Node</translation>
    </message>
    <message>
        <source>Add Node</source>
        <translation>Add Node</translation>
    </message>
    <message>
        <source>Move Here</source>
        <translation>Move here</translation>
    </message>
    <message>
        <source>Move XY Here</source>
        <translation>Move XY here</translation>
    </message>
    <message>
        <source>Synchronize Position</source>
        <translation>Synchronize position</translation>
    </message>
    <message>
        <source>Synchronize Z</source>
        <translation>Synchronize Z</translation>
    </message>
    <message>
        <source>Dot</source>
        <translation>Dot</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Bitmap</source>
        <translation>Bitmap</translation>
    </message>
    <message>
        <source>Arcuate</source>
        <translation>Arcuate</translation>
    </message>
    <message>
        <source>Retrogression</source>
        <translation>Retrogression</translation>
    </message>
    <message>
        <source>Dashline</source>
        <translation>Dashline</translation>
    </message>
    <message>
        <source>TrueType Font</source>
        <translation>TrueType Font</translation>
    </message>
    <message>
        <source>SingleType Font</source>
        <translation>SingleType Font</translation>
    </message>
    <message>
        <source>Bitmap Font</source>
        <translation>Bitmap Font</translation>
    </message>
    <message>
        <source>Custom Font</source>
        <translation>Custom Font</translation>
    </message>
    <message>
        <source>Conflicting with door input port</source>
        <translation>Conflicting with door input port</translation>
    </message>
    <message>
        <source>Conflict with marking pause input port</source>
        <translation>Conflict with marking pause input port</translation>
    </message>
    <message>
        <source>Conflict with laser ready input port</source>
        <translation>Conflict with laser ready input port</translation>
    </message>
    <message>
        <source>与红光指示端输入端口冲突</source>
        <translation>Conflict with the input port of the red light indicator terminal</translation>
    </message>
    <message>
        <source>与开始标刻输入端口冲突</source>
        <translation>Conflict with the start marking input port</translation>
    </message>
    <message>
        <source>与其他输入端口冲突</source>
        <translation>Conflict with other input ports</translation>
    </message>
    <message>
        <source>Conflict with stop marking output port</source>
        <translation>Conflict with stop marking output port</translation>
    </message>
    <message>
        <source>Conflict with laser ready output port</source>
        <translation>Conflict with laser ready output port</translation>
    </message>
    <message>
        <source>Conflict with laser power output port</source>
        <translation>Conflict with laser power output port</translation>
    </message>
    <message>
        <source>与红光指示端口冲突</source>
        <translation>Conflict with the red light indicating port</translation>
    </message>
    <message>
        <source>Conflict with marking output port</source>
        <translation>Conflict with marking output port</translation>
    </message>
    <message>
        <source>Conflict with marking end output port</source>
        <translation>Conflict with marking end output port</translation>
    </message>
    <message>
        <source>Conflict with laser alarm output port</source>
        <translation>Conflict with laser alarm output port</translation>
    </message>
    <message>
        <source>Conflict with laser source output port</source>
        <translation>Conflict with laser source output port</translation>
    </message>
    <message>
        <source>Conflict with focus output port</source>
        <translation>Conflict with focus output port</translation>
    </message>
    <message>
        <source>No move</source>
        <translation>No move</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>Left top</source>
        <translation>Left top</translation>
    </message>
    <message>
        <source>Right top</source>
        <translation>Right top</translation>
    </message>
    <message>
        <source>Right bottom</source>
        <translation>Right bottom</translation>
    </message>
    <message>
        <source>Left bottom</source>
        <translation>Left bottom</translation>
    </message>
    <message>
        <source>Specify location</source>
        <translation>Specify location</translation>
    </message>
    <message>
        <source>None Leak</source>
        <translation>None Leak</translation>
    </message>
    <message>
        <source>Laser Leak</source>
        <translation>Laser Leak</translation>
    </message>
    <message>
        <source>Once Leak</source>
        <translation>Once Leak</translation>
    </message>
    <message>
        <source>YAG Laser</source>
        <translation>YAG Laser</translation>
    </message>
    <message>
        <source>Mopa Laser</source>
        <translation>Mopa Laser</translation>
    </message>
    <message>
        <source>QCW Laser</source>
        <translation>QCW Laser</translation>
    </message>
    <message>
        <source>File tool</source>
        <translation>File tool</translation>
    </message>
    <message>
        <source>View tool</source>
        <translation>View tool</translation>
    </message>
    <message>
        <source>Align tool</source>
        <translation>Align tool</translation>
    </message>
    <message>
        <source>Edit tool</source>
        <translation>Edit tool</translation>
    </message>
    <message>
        <source>Draw tool</source>
        <translation>Draw tool</translation>
    </message>
    <message>
        <source>Object list tool</source>
        <translation>Object list tool</translation>
    </message>
    <message>
        <source>Object property tool</source>
        <translation>Object property tool</translation>
    </message>
    <message>
        <source>Pen tool</source>
        <translation>Pen tool</translation>
    </message>
    <message>
        <source>Control tool</source>
        <translation>Control tool</translation>
    </message>
    <message>
        <source>Wheel line</source>
        <translation>Wheel line</translation>
    </message>
    <message>
        <source>Sine line</source>
        <translation>Sine line</translation>
    </message>
    <message>
        <source>Ellipse</source>
        <translation>Ellipse</translation>
    </message>
    <message>
        <source>GS1-128 is a barcode standard, also known as UCC/EAN-128. It is a variable length code that can encode any text information containing numbers, letters, and symbols. It is further divided into three encoding methods: A, B, and C, with different encoding rules</source>
        <translation>GS1-128 is a barcode standard, also known as UCC/EAN-128. It is a variable length code that can encode any text information containing numbers, letters, and symbols. It is further divided into three encoding methods: A, B, and C, with different encoding rules</translation>
    </message>
    <message>
        <source>Code 128 is a high-density linear bar code standard that can encode all ASCII character sets, including numbers, letters, symbols and Control character</source>
        <translation>Code 128 is a high-density linear bar code standard that can encode all ASCII character sets, including numbers, letters, symbols and Control character</translation>
    </message>
    <message>
        <source>Code 2 of 5 IATA encoding standard is a dual density digital encoding that can encode numbers 0-9</source>
        <translation>Code 2 of 5 IATA encoding standard is a dual density digital encoding that can encode numbers 0-9</translation>
    </message>
    <message>
        <source>Code 2 of 5 Industrial encoding standard is a dual density digital encoding that can encode numbers 0-9. Each character must be an even digit number, so if the numeric character is an odd digit number, a 0 must be added before it to make it an even digit number. Code 2 of 5 Industrial coding standard also includes a Check digit to check the accuracy of coding</source>
        <translation>Code 2 of 5 Industrial encoding standard is a dual density digital encoding that can encode numbers 0-9. Each character must be an even digit number, so if the numeric character is an odd digit number, a 0 must be added before it to make it an even digit number. Code 2 of 5 Industrial coding standard also includes a Check digit to check the accuracy of coding</translation>
    </message>
    <message>
        <source>Code 3 of 9 is a numerical coding standard consisting of numbers 0 to 9, uppercase letters A to Z, and some special characters such as spaces, minus signs, and periods</source>
        <translation>Code 3 of 9 is a numerical coding standard consisting of numbers 0 to 9, uppercase letters A to Z, and some special characters such as spaces, minus signs, and periods</translation>
    </message>
    <message>
        <source>Extended Code 3 of 9 is an extended version of Code 3 of 9 coding standard, which can encode more character sets, including all ASCII characters (except Control character)</source>
        <translation>Extended Code 3 of 9 is an extended version of Code 3 of 9 coding standard, which can encode more character sets, including all ASCII characters (except Control character)</translation>
    </message>
    <message>
        <source>EAN-8 encoding standard is a dual density barcode composed of numbers 0 to 9. Its structure includes a 2-digit country code, a 5-digit manufacturer code, and a 1-digit checksum. Checksum can be obtained by calculating the numerical characters in the encoding to check the accuracy of the encoding</source>
        <translation>EAN-8 encoding standard is a dual density barcode composed of numbers 0 to 9. Its structure includes a 2-digit country code, a 5-digit manufacturer code, and a 1-digit checksum. Checksum can be obtained by calculating the numerical characters in the encoding to check the accuracy of the encoding</translation>
    </message>
    <message>
        <source>Codabar is a linear barcode standard with relatively simple coding rules, which only include numbers 0 to 9, characters $, -,:,/,., and+, as well as A~D with start always stop characters</source>
        <translation>Codabar is a linear barcode standard with relatively simple coding rules, which only include numbers 0 to 9, characters $, -,:,/,., and+, as well as A~D with start always stop characters</translation>
    </message>
    <message>
        <source>Code 16K is a high-density linear barcode standard that can encode long data strings up to 128 ASCII characters. It is an extension of Code 128, with higher density and larger data capacity</source>
        <translation>Code 16K is a high-density linear barcode standard that can encode long data strings up to 128 ASCII characters. It is an extension of Code 128, with higher density and larger data capacity</translation>
    </message>
    <message>
        <source>Code 49 is a high-density two-dimensional barcode standard that can encode a large amount of data, up to 8 character sets (including numbers, letters, symbols, and Chinese characters), and each character set can encode up to 126 characters. It is a matrix barcode composed of multiple rows and columns</source>
        <translation>Code 49 is a high-density two-dimensional barcode standard that can encode a large amount of data, up to 8 character sets (including numbers, letters, symbols, and Chinese characters), and each character set can encode up to 126 characters. It is a matrix barcode composed of multiple rows and columns</translation>
    </message>
    <message>
        <source>Code 93 is a high-density linear bar code standard, which can encode up to 47 characters, including numbers, letters, symbols and Control character. It is an extension of Code 39 with higher density and larger data capacity</source>
        <translation>Code 93 is a high-density linear bar code standard, which can encode up to 47 characters, including numbers, letters, symbols and Control character. It is an extension of Code 39 with higher density and larger data capacity</translation>
    </message>
    <message>
        <source>UPC-A barcode consists of 12 digits, of which the first 6 digits are manufacturer code, the last 5 digits are product code, and the last one is Check digit</source>
        <translation>UPC-A barcode consists of 12 digits, of which the first 6 digits are manufacturer code, the last 5 digits are product code, and the last one is Check digit</translation>
    </message>
    <message>
        <source>UPC-E code is composed of 8 digits, of which the first digit is a digital system character, the eighth digit is a check digit, and the middle six digits are compressed digits. There are a total of 6 characters in the digital system, namely 0, 1, 2, 3, 4, and 7. Compressed numbers can only be used for specific sequences of numbers and cannot be generated arbitrarily</source>
        <translation>UPC-E code is composed of 8 digits, of which the first digit is a digital system character, the eighth digit is a check digit, and the middle six digits are compressed digits. There are a total of 6 characters in the digital system, namely 0, 1, 2, 3, 4, and 7. Compressed numbers can only be used for specific sequences of numbers and cannot be generated arbitrarily</translation>
    </message>
    <message>
        <source>PDF417 is a high-capacity two-dimensional barcode symbol system that can store a large amount of data, including text, numbers, images, and binary data, and can contain multiple lines of data</source>
        <translation>PDF417 is a high-capacity two-dimensional barcode symbol system that can store a large amount of data, including text, numbers, images, and binary data, and can contain multiple lines of data</translation>
    </message>
    <message>
        <source>MaxiCode is characterized by high density, fast scanning, and fault tolerance. It is a circular pattern, composed of multiple rings and sectors, which contains the encoding area for storing and transmitting data</source>
        <translation>MaxiCode is characterized by high density, fast scanning, and fault tolerance. It is a circular pattern, composed of multiple rings and sectors, which contains the encoding area for storing and transmitting data</translation>
    </message>
    <message>
        <source>QR code is a two-dimensional code symbol system that can store various types of information such as numbers, letters, text, URLs, images, etc</source>
        <translation>QR code is a two-dimensional code symbol system that can store various types of information such as numbers, letters, text, URLs, images, etc</translation>
    </message>
    <message>
        <source>Data Matrix is a two-dimensional matrix barcode symbol system that can encode a large amount of data, including numbers, letters, symbols, and binary data</source>
        <translation>Data Matrix is a two-dimensional matrix barcode symbol system that can encode a large amount of data, including numbers, letters, symbols, and binary data</translation>
    </message>
    <message>
        <source>EAN-14 can encode 14 digits, including information such as the production date, batch number, and serial number of the product</source>
        <translation>EAN-14 can encode 14 digits, including information such as the production date, batch number, and serial number of the product</translation>
    </message>
    <message>
        <source>The encoding length of MicroPDF417 barcode is variable and can encode different types of data, including numbers, letters, symbols, and binary data</source>
        <translation>The encoding length of MicroPDF417 barcode is variable and can encode different types of data, including numbers, letters, symbols, and binary data</translation>
    </message>
    <message>
        <source>ITF-14 barcode, with a fixed length of 14 digits. The first digit is the manufacturer&apos;s code of the product, the middle digit is the identification code of the product, and the last digit is the packaging code of the product</source>
        <translation>ITF-14 barcode, with a fixed length of 14 digits. The first digit is the manufacturer&apos;s code of the product, the middle digit is the identification code of the product, and the last digit is the packaging code of the product</translation>
    </message>
    <message>
        <source>Aztec barcode can encode a large amount of data, including text, numbers, links, images, and other types of data. It is necessary to encode according to the specified encoding rules to ensure that the generated barcode can be correctly recognized</source>
        <translation>Aztec barcode can encode a large amount of data, including text, numbers, links, images, and other types of data. It is necessary to encode according to the specified encoding rules to ensure that the generated barcode can be correctly recognized</translation>
    </message>
    <message>
        <source>Micro QR is a variant of the QR code symbol system, which is a small, two-dimensional, matrix barcode symbol system</source>
        <translation>Micro QR is a variant of the QR code symbol system, which is a small, two-dimensional, matrix barcode symbol system</translation>
    </message>
    <message>
        <source>DotCode has a variable encoding length and can encode different types of data, including numbers, letters, symbols, and binary data</source>
        <translation>DotCode has a variable encoding length and can encode different types of data, including numbers, letters, symbols, and binary data</translation>
    </message>
    <message>
        <source>The encoding length of Hanxin Code is variable and can encode different types of data, including numbers, letters, symbols, and binary data</source>
        <translation>The encoding length of Hanxin Code is variable and can encode different types of data, including numbers, letters, symbols, and binary data</translation>
    </message>
    <message>
        <source>GS1-128 is a barcode symbol system, also known as EAN-128, UCC-128, SSCC-18, consisting of an application identifier (AI) and its corresponding data</source>
        <translation>GS1-128 is a barcode symbol system, also known as EAN-128, UCC-128, SSCC-18, consisting of an application identifier (AI) and its corresponding data</translation>
    </message>
    <message>
        <source>Grid Matrix is a two-dimensional, variable-size square matrix symbology that is designed specifically to encode Chinese characters</source>
        <translation>Grid Matrix is a two-dimensional, variable-size square matrix symbology that is designed specifically to encode Chinese characters</translation>
    </message>
    <message>
        <source>Ask</source>
        <translation>Ask</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>Invalid</source>
        <translation>Invalid</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Operation failed</source>
        <translation>Operation failed</translation>
    </message>
    <message>
        <source>Operation succeeded</source>
        <translation>Operation succeeded</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>Processing is suspended, Do you want to continue processing?</source>
        <translation>Processing is suspended, Do you want to continue processing?</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>Tip</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>The vector image file is larger than 30M and does not support import</source>
        <translation>The vector image file is larger than 30M and does not support import</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>Not Logged In</source>
        <translation>Not Logged In</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>Reverse</translation>
    </message>
    <message>
        <source>UUID does not exist</source>
        <translation>UUID does not exist</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Not found</translation>
    </message>
    <message>
        <source>Already opened</source>
        <translation>Already opened</translation>
    </message>
    <message>
        <source>Already exists</source>
        <translation>Already exists</translation>
    </message>
    <message>
        <source>Already registered</source>
        <translation>Already registered</translation>
    </message>
    <message>
        <source>Already subscribed</source>
        <translation>Already subscribed</translation>
    </message>
    <message>
        <source>Already at head</source>
        <translation>Already at head</translation>
    </message>
    <message>
        <source>Already at tail</source>
        <translation>Already at tail</translation>
    </message>
    <message>
        <source>Already loaded</source>
        <translation>Already loaded</translation>
    </message>
    <message>
        <source>Already enabled</source>
        <translation>Already enabled</translation>
    </message>
    <message>
        <source>Too few items</source>
        <translation>Too few items</translation>
    </message>
    <message>
        <source>Too many items</source>
        <translation>Too many items</translation>
    </message>
    <message>
        <source>Unknown data</source>
        <translation>Unknown data</translation>
    </message>
    <message>
        <source>File does not exist</source>
        <translation>File does not exist</translation>
    </message>
    <message>
        <source>File already exists</source>
        <translation>File already exists</translation>
    </message>
    <message>
        <source>Convert to Bezier</source>
        <translation>Convert to Bezier</translation>
    </message>
    <message>
        <source>Remove intersections</source>
        <translation>Remove intersections</translation>
    </message>
    <message>
        <source>Shape Move down</source>
        <translation>Shape Move down</translation>
    </message>
    <message>
        <source>Shape Move down coarsely</source>
        <translation>Shape Move down coarsely</translation>
    </message>
    <message>
        <source>Shape rotate anticlockwise</source>
        <translation>Shape rotate anticlockwise</translation>
    </message>
</context>
<context>
    <name>VariantDateWidget</name>
    <message>
        <source>日期类型</source>
        <translation>Date type</translation>
    </message>
    <message>
        <source>年-</source>
        <translation>Year-</translation>
    </message>
    <message>
        <source>月-</source>
        <translation>Month-</translation>
    </message>
    <message>
        <source>日-</source>
        <translation>Day-</translation>
    </message>
    <message>
        <source>天-</source>
        <translation>Day-</translation>
    </message>
    <message>
        <source>星期-</source>
        <translation>Week-</translation>
    </message>
    <message>
        <source>周-</source>
        <translation>Week-</translation>
    </message>
    <message>
        <source>使用前导零</source>
        <translation>Use leading zeros</translation>
    </message>
    <message>
        <source>日期偏移</source>
        <translation>Date offset</translation>
    </message>
    <message>
        <source>年偏移</source>
        <translation>Year offset</translation>
    </message>
    <message>
        <source>月偏移</source>
        <translation>Month offset</translation>
    </message>
    <message>
        <source>日偏移</source>
        <translation>Day offset</translation>
    </message>
    <message>
        <source>复位</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Year</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Month</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Day</translation>
    </message>
    <message>
        <source>Weekday</source>
        <translation>Weekday</translation>
    </message>
    <message>
        <source>Day of year</source>
        <translation>Day of year</translation>
    </message>
    <message>
        <source>Week of year</source>
        <translation>Week of year</translation>
    </message>
    <message>
        <source>Month %1 = </source>
        <translation>Month %1 = </translation>
    </message>
    <message>
        <source>Day %1 = </source>
        <translation>Day %1 = </translation>
    </message>
    <message>
        <source>Week %1 = </source>
        <translation>Week %1 = </translation>
    </message>
    <message>
        <source>Field modification</source>
        <translation>Field modification</translation>
    </message>
</context>
<context>
    <name>VariantFileWidget</name>
    <message>
        <source>文件路径</source>
        <translation>File path</translation>
    </message>
    <message>
        <source>行号</source>
        <translation>Line number</translation>
    </message>
    <message>
        <source>字段号</source>
        <translation>Field number</translation>
    </message>
    <message>
        <source>增量</source>
        <translation>Increment</translation>
    </message>
    <message>
        <source>每行标刻数</source>
        <translation>Number of markings per line</translation>
    </message>
    <message>
        <source>已标刻数</source>
        <translation>Marked count</translation>
    </message>
    <message>
        <source>循环读取</source>
        <translation>Cyclic reading</translation>
    </message>
    <message>
        <source>每次读整个文件</source>
        <translation>Read the entire file each time</translation>
    </message>
</context>
<context>
    <name>VariantFixWidget</name>
    <message>
        <source>文本类型</source>
        <translation>Text type</translation>
    </message>
    <message>
        <source>文本</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>换行符</source>
        <translation>Line break</translation>
    </message>
</context>
<context>
    <name>VariantKeyboardWidget</name>
    <message>
        <source>提示</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>固定字符数</source>
        <translation>Fixed number of characters</translation>
    </message>
    <message>
        <source>字符数</source>
        <translation>Number of characters</translation>
    </message>
    <message>
        <source>限制最小输入值</source>
        <translation>Limit the minimum input value</translation>
    </message>
    <message>
        <source>最小值</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>限制最大输入值</source>
        <translation>Limit the maximum input value</translation>
    </message>
    <message>
        <source>最大值</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>Please input string</source>
        <translation>Please input string</translation>
    </message>
</context>
<context>
    <name>VariantNetworkWidget</name>
    <message>
        <source>注：本机作为客户端使用</source>
        <translation>Note: This machine is used as a client</translation>
    </message>
    <message>
        <source>服务器IP</source>
        <translation>Server IP</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>超时(ms)</source>
        <translation>Timeout (ms)</translation>
    </message>
    <message>
        <source>命令</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>启用数据源时保持连接</source>
        <translation>Stay connected when enabling data sources</translation>
    </message>
</context>
<context>
    <name>VariantSerialNumberWidget</name>
    <message>
        <source>开始序号</source>
        <translation>Start serial number</translation>
    </message>
    <message>
        <source>当前序号</source>
        <translation>Current serial number</translation>
    </message>
    <message>
        <source>最终序号</source>
        <translation>Final serial number</translation>
    </message>
    <message>
        <source>序号增量</source>
        <translation>Serial number increment</translation>
    </message>
    <message>
        <source>循环标刻</source>
        <translation>Repeat marking</translation>
    </message>
    <message>
        <source>每个标刻数</source>
        <translation>Marks per number</translation>
    </message>
    <message>
        <source>当前标刻数</source>
        <translation>Current number of markings</translation>
    </message>
    <message>
        <source>模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>复位</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>H:mm:ss</source>
        <translation>H:mm:ss</translation>
    </message>
    <message>
        <source>整点复位</source>
        <translation>Hourly reset</translation>
    </message>
    <message>
        <source>过滤以下序号</source>
        <translation>Filter the following serial numbers</translation>
    </message>
    <message>
        <source>前导零</source>
        <translation>Leading zeros</translation>
    </message>
    <message>
        <source>序号位数</source>
        <translation>Serial number digits</translation>
    </message>
    <message>
        <source>8-base</source>
        <translation>8-base</translation>
    </message>
    <message>
        <source>10-base</source>
        <translation>10-base</translation>
    </message>
    <message>
        <source>16-base-small</source>
        <translation>16-base-small</translation>
    </message>
    <message>
        <source>16-base-big</source>
        <translation>16-base-big</translation>
    </message>
    <message>
        <source>64-base</source>
        <translation>64-base</translation>
    </message>
    <message>
        <source>custom</source>
        <translation>custom</translation>
    </message>
</context>
<context>
    <name>VariantSerialPortWidget</name>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>数据位</source>
        <translation>Data bits</translation>
    </message>
    <message>
        <source>停止位</source>
        <translation>Stop bits</translation>
    </message>
    <message>
        <source>奇偶校验</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>超时(ms)</source>
        <translation>Timeout (ms)</translation>
    </message>
    <message>
        <source>命令</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>Parity None</source>
        <translation>Parity None</translation>
    </message>
    <message>
        <source>Parity Odd</source>
        <translation>Parity Odd</translation>
    </message>
    <message>
        <source>Parity Even</source>
        <translation>Parity Even</translation>
    </message>
</context>
<context>
    <name>VariantTimeWidget</name>
    <message>
        <source>时间类型</source>
        <translation>Time type</translation>
    </message>
    <message>
        <source>小时-24</source>
        <translation>Hours-24</translation>
    </message>
    <message>
        <source>小时-12</source>
        <translation>Hours-12</translation>
    </message>
    <message>
        <source>分钟</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>秒钟</source>
        <translation>Seconds</translation>
    </message>
    <message>
        <source>时间段</source>
        <translation>Time period</translation>
    </message>
    <message>
        <source>使用前导零</source>
        <translation>Use leading zeros</translation>
    </message>
    <message>
        <source>Field modification</source>
        <translation>Field modification</translation>
    </message>
</context>
<context>
    <name>VariantWidget</name>
    <message>
        <source>Line break</source>
        <translation>Line break</translation>
    </message>
</context>
<context>
    <name>VariantWidget_RUX</name>
    <message>
        <source>文字</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>(存在字体不支持的文本)</source>
        <translation>(There is text that the font does not support)</translation>
    </message>
    <message>
        <source>使能变量文本</source>
        <translation>Enable variable text</translation>
    </message>
    <message>
        <source>增加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Move up</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Move down</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Modify</translation>
    </message>
</context>
<context>
    <name>VarintSettingDialog</name>
    <message>
        <source>变量元素</source>
        <translation>Variable elements</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>VectorWidget</name>
    <message>
        <source>自动拟合线段</source>
        <translation>Automatically fit line segments</translation>
    </message>
    <message>
        <source>动态输入矢量图</source>
        <translation>Dynamic input vector graphics</translation>
    </message>
    <message>
        <source>保持原图比例</source>
        <translation>Keep the original image ratio</translation>
    </message>
    <message>
        <source>固定X方向尺寸</source>
        <translation>Fixed X-direction size</translation>
    </message>
    <message>
        <source>固定Y方向尺寸</source>
        <translation>Fixed Y-direction size</translation>
    </message>
    <message>
        <source>固定位置</source>
        <translation>Fixed position</translation>
    </message>
    <message>
        <source>输入中点位置</source>
        <translation>Enter the midpoint position</translation>
    </message>
</context>
<context>
    <name>Vision</name>
    <message>
        <source>The vision module is not installed: %1</source>
        <translation type="vanished">The vision module is not installed: %1</translation>
    </message>
    <message>
        <source>The vision module %1 has no entry point %2</source>
        <translation type="vanished">The vision module %1 has no entry point %2</translation>
    </message>
    <message>
        <source>没有返回错误</source>
        <translation>No error returned</translation>
    </message>
    <message>
        <source>没有返回结果</source>
        <translation>No result returned</translation>
    </message>
    <message>
        <source>标定失败，标定模块未初始化</source>
        <translation>Calibration failed: the calibration module is not initialised</translation>
    </message>
    <message>
        <source>标定失败，未知错误</source>
        <translation>Calibration failed: unknown error</translation>
    </message>
    <message>
        <source>标定失败，提供的坐标点对数量过少</source>
        <translation>Calibration failed: too few coordinate pairs</translation>
    </message>
    <message>
        <source>标定失败，提供的场景和图像坐标点的数量不匹配</source>
        <translation>Calibration failed: the numbers of scene and image points differ</translation>
    </message>
    <message>
        <source>标定失败，在输入图像上未检测到标定图案</source>
        <translation>Calibration failed: no calibration pattern found in the picture</translation>
    </message>
    <message>
        <source>标定失败，优化相机参数(矩阵)失败</source>
        <translation>Calibration failed: the camera matrix could not be optimised</translation>
    </message>
    <message>
        <source>标定失败，遇到未知错误</source>
        <translation>Calibration failed: an unknown error occurred</translation>
    </message>
    <message>
        <source>无法进行该操作，相机未标定</source>
        <translation>Not possible: the camera is not calibrated</translation>
    </message>
    <message>
        <source>标定失败，输入点对中的大多数图像点共线，无法用于正确估计相机姿态</source>
        <translation>Calibration failed: most image points lie on one line, the camera pose cannot be estimated</translation>
    </message>
    <message>
        <source>标定失败，图像尺寸未提供</source>
        <translation>Calibration failed: no picture size given</translation>
    </message>
    <message>
        <source>标定失败，设置的坐标轴方向非法</source>
        <translation>Calibration failed: invalid axis directions</translation>
    </message>
    <message>
        <source>标定失败，检测到的角点数不够，请改善检测条件</source>
        <translation>Calibration failed: too few corners found, please improve the conditions</translation>
    </message>
    <message>
        <source>校正失败</source>
        <translation>Correction failed</translation>
    </message>
    <message>
        <source>十字定位失败</source>
        <translation>Cross not found</translation>
    </message>
    <message>
        <source>L定位失败</source>
        <translation>L mark not found</translation>
    </message>
    <message>
        <source>定位失败：水平角度校验不通过</source>
        <translation>Locating failed: horizontal angle check failed</translation>
    </message>
    <message>
        <source>定位失败：垂直角度校验不通过</source>
        <translation>Locating failed: vertical angle check failed</translation>
    </message>
    <message>
        <source>校正失败：转物理坐标发生错误</source>
        <translation>Correction failed: error converting to physical coordinates</translation>
    </message>
    <message>
        <source>校准数据不存在或未加载</source>
        <translation>Calibration data missing or not loaded</translation>
    </message>
    <message>
        <source>获取高度发生错误！</source>
        <translation>Error while getting the height!</translation>
    </message>
    <message>
        <source>视觉初始化：加载视觉模块失败！</source>
        <translation>Vision start: loading the vision module failed!</translation>
    </message>
    <message>
        <source>视觉初始化：加载视觉模块异常！</source>
        <translation>Vision start: exception while loading the vision module!</translation>
    </message>
    <message>
        <source>视觉初始化：获取视觉模块接口失败！</source>
        <translation>Vision start: the vision module&apos;s interface is not available!</translation>
    </message>
    <message>
        <source>视觉初始化：加载参数失败！</source>
        <translation>Vision start: loading the parameters failed!</translation>
    </message>
    <message>
        <source>视觉模块未加载</source>
        <translation>Visual module not loaded</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>该功能暂不可用。</source>
        <translation type="vanished">This function is not available yet.</translation>
    </message>
</context>
<context>
    <name>VisionClone</name>
    <message>
        <source>提示</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>获取相机图像失败</source>
        <translation>Failed to get the camera image</translation>
    </message>
    <message>
        <source>克隆本体不存在或者没有数据 </source>
        <translation>The clone source does not exist or has no data </translation>
    </message>
</context>
<context>
    <name>VisionFocus</name>
    <message>
        <source>请设置Z轴最小坐标，建议以下限位为最小坐标，设置为0</source>
        <translation>Set the minimum Z coordinate: use the lower limit as the minimum and set it to 0</translation>
    </message>
    <message>
        <source>请设置Z轴最大坐标</source>
        <translation>Set the maximum Z coordinate</translation>
    </message>
    <message>
        <source>焦距应设置在Z轴范围内</source>
        <translation>The focal distance must lie within the Z range</translation>
    </message>
    <message>
        <source>未开启测高功能</source>
        <translation>Height measurement is not enabled</translation>
    </message>
</context>
<context>
    <name>VisionMarkStatusDlg</name>
    <message>
        <source>准备中，请稍后...</source>
        <translation>Preparing, please wait...</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>连续5次未找到数据自动停止打标</source>
        <translation>Automatically stop marking if no data is found for 5 consecutive times</translation>
    </message>
    <message>
        <source>轴移动中</source>
        <translation>Axis moving</translation>
    </message>
    <message>
        <source>打标中</source>
        <translation>Marking</translation>
    </message>
</context>
<context>
    <name>VisionProcessingObject</name>
    <message>
        <source>批量填充</source>
        <translation>Batch fill</translation>
    </message>
    <message>
        <source>请在画布中选中对象</source>
        <translation>Please select objects on the canvas</translation>
    </message>
    <message>
        <source>针对由多个部分链接组成的材料（如钥匙扣），可以 通过【框选样本材料】提升填充准确率</source>
        <translation>For materials made of several linked parts (such as key rings), selecting a sample with [Select sample] improves the fill accuracy</translation>
    </message>
    <message>
        <source>框选样本</source>
        <translation>Select sample</translation>
    </message>
    <message>
        <source>立即填充</source>
        <translation>Fill now</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>识别失败 </source>
        <translation>Recognition failed </translation>
    </message>
    <message>
        <source>请至少添加一个图元</source>
        <translation>Please add at least one element</translation>
    </message>
    <message>
        <source>填充完成</source>
        <translation>Fill completed</translation>
    </message>
</context>
<context>
    <name>WaitingDialog</name>
    <message>
        <source>Waiting</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>Please wait for completion</source>
        <translation>Please wait for completion</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Cancelling...</translation>
    </message>
</context>
<context>
    <name>forumapi::ForumApiTask</name>
    <message>
        <source>Failed to create resource directory &apos;%1&apos;!</source>
        <translation>Failed to create resource directory &apos;%1&apos;!</translation>
    </message>
    <message>
        <source>Failed to create temporary directory &apos;%1&apos;!</source>
        <translation>Failed to create temporary directory &apos;%1&apos;!</translation>
    </message>
</context>
</TS>
