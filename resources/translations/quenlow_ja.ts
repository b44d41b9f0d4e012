<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>TEdit</name>
    <message>
        <source>The text was not inserted: the box would hold more than %1 characters.</source>
        <translation>テキストは挿入されませんでした: ボックスの文字数が %1 を超えてしまいます。</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>貼り付け</translation>
    </message>
    <message>
        <source>Drop</source>
        <translation>ドロップ</translation>
    </message>
</context>
<context>
    <name>TFontDialog</name>
    <message>
        <source>&amp;Color:</source>
        <translation>色(&amp;C):</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>黒</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>栗色</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>緑</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>オリーブ</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>濃紺</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>紫</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>青緑</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>灰色</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>銀色</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>赤</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>ライム</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>黄</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>青</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>赤紫</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>水色</translation>
    </message>
    <message>
        <source>White</source>
        <translation>白</translation>
    </message>
</context>
<context>
    <name>TMemo</name>
    <message>
        <source>it is a folder.</source>
        <translation>フォルダーです。</translation>
    </message>
    <message>
        <source>it is not a regular file.</source>
        <translation>通常のファイルではありません。</translation>
    </message>
    <message>
        <source>it is larger than %1 MiB.</source>
        <translation>%1 MiB より大きいファイルです。</translation>
    </message>
    <message>
        <source>Dropped file</source>
        <translation>ドロップされたファイル</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was not inserted: %2</source>
        <translation>「%1」は挿入されませんでした: %2</translation>
    </message>
    <message>
        <source>it is not a text file.</source>
        <translation>テキスト ファイルではありません。</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>貼り付け</translation>
    </message>
    <message>
        <source>The text was not pasted: the subject would be larger than %1.</source>
        <translation>テキストは貼り付けられませんでした: 対象テキストが %1 を超えてしまいます。</translation>
    </message>
</context>
<context>
    <name>frmMain</name>
    <message>
        <source>RegEx</source>
        <translation>正規表現</translation>
    </message>
    <message>
        <source>The Perl-compatible regular expression to match</source>
        <translation>照合する Perl 互換の正規表現</translation>
    </message>
    <message>
        <source>Searches the subject for the pattern from its start</source>
        <translation>対象テキストを先頭からパターンで検索します</translation>
    </message>
    <message>
        <source>Searches on from the end of the last match</source>
        <translation>前回の一致の終わりから検索を続けます</translation>
    </message>
    <message>
        <source>Puts a backslash before each of the pattern&apos;s special characters, so that they are matched literally</source>
        <translation>パターンの特殊文字の前にバックスラッシュを付けて、文字どおりに一致させます</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>対象テキスト</translation>
    </message>
    <message>
        <source>The text the regular expression is matched against</source>
        <translation>正規表現を照合するテキスト</translation>
    </message>
    <message>
        <source>Match result</source>
        <translation>一致結果</translation>
    </message>
    <message>
        <source>The groups of the last match, each with its name, text, offset and length</source>
        <translation>前回の一致のグループ。それぞれの名前、テキスト、オフセット、長さ</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状態</translation>
    </message>
    <message>
        <source>Whether the last search found a match</source>
        <translation>前回の検索で一致が見つかったかどうか</translation>
    </message>
</context>
</TS>
