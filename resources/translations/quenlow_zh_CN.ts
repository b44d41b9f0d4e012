<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>TEdit</name>
    <message>
        <source>The text was not inserted: the box would hold more than %1 characters.</source>
        <translation>未插入文本：文本框将超过 %1 个字符。</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>Drop</source>
        <translation>拖放</translation>
    </message>
</context>
<context>
    <name>TFontDialog</name>
    <message>
        <source>&amp;Color:</source>
        <translation>颜色(&amp;C)：</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>黑色</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>褐红色</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>绿色</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>橄榄色</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>藏青色</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>紫色</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>蓝绿色</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>灰色</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>银色</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>红色</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>亮绿色</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>黄色</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>蓝色</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>紫红色</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>青色</translation>
    </message>
    <message>
        <source>White</source>
        <translation>白色</translation>
    </message>
</context>
<context>
    <name>TMemo</name>
    <message>
        <source>it is a folder.</source>
        <translation>它是一个文件夹。</translation>
    </message>
    <message>
        <source>it is not a regular file.</source>
        <translation>它不是普通文件。</translation>
    </message>
    <message>
        <source>it is larger than %1 MiB.</source>
        <translation>它大于 %1 MiB。</translation>
    </message>
    <message>
        <source>Dropped file</source>
        <translation>拖放的文件</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was not inserted: %2</source>
        <translation>未插入“%1”：%2</translation>
    </message>
    <message>
        <source>it is not a text file.</source>
        <translation>它不是文本文件。</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>The text was not pasted: the subject would be larger than %1.</source>
        <translation>未粘贴文本：文本将超过 %1。</translation>
    </message>
</context>
<context>
    <name>frmMain</name>
    <message>
        <source>RegEx</source>
        <translation>正则表达式</translation>
    </message>
    <message>
        <source>The Perl-compatible regular expression to match</source>
        <translation>要匹配的 Perl 兼容正则表达式</translation>
    </message>
    <message>
        <source>Searches the subject for the pattern from its start</source>
        <translation>从头开始在文本中查找模式</translation>
    </message>
    <message>
        <source>Searches on from the end of the last match</source>
        <translation>从上次匹配的末尾继续查找</translation>
    </message>
    <message>
        <source>Puts a backslash before each of the pattern&apos;s special characters, so that they are matched literally</source>
        <translation>在模式的每个特殊字符前加反斜杠，使其按字面匹配</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>The text the regular expression is matched against</source>
        <translation>要用正则表达式匹配的文本</translation>
    </message>
    <message>
        <source>Match result</source>
        <translation>匹配结果</translation>
    </message>
    <message>
        <source>The groups of the last match, each with its name, text, offset and length</source>
        <translation>上次匹配的各个分组，每个分组含名称、文本、偏移量和长度</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Whether the last search found a match</source>
        <translation>上次查找是否找到匹配</translation>
    </message>
</context>
</TS>
