<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>TEdit</name>
    <message>
        <source>The text was not inserted: the box would hold more than %1 characters.</source>
        <translation>لم يُدرج النص: سيحتوي المربع على أكثر من %1 حرف.</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>لصق</translation>
    </message>
    <message>
        <source>Drop</source>
        <translation>إفلات</translation>
    </message>
</context>
<context>
    <name>TFontDialog</name>
    <message>
        <source>&amp;Color:</source>
        <translation>ال&amp;لون:</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>أسود</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>كستنائي</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>أخضر</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>زيتوني</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>كحلي</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>أرجواني</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>أزرق مخضرّ</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>رمادي</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>فضّي</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>أحمر</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>أخضر فاتح</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>أصفر</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>أزرق</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>فوشيا</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>سماوي</translation>
    </message>
    <message>
        <source>White</source>
        <translation>أبيض</translation>
    </message>
</context>
<context>
    <name>TMemo</name>
    <message>
        <source>it is a folder.</source>
        <translation>إنه مجلّد.</translation>
    </message>
    <message>
        <source>it is not a regular file.</source>
        <translation>ليس ملفًّا عاديًّا.</translation>
    </message>
    <message>
        <source>it is larger than %1 MiB.</source>
        <translation>حجمه أكبر من %1 MiB.</translation>
    </message>
    <message>
        <source>Dropped file</source>
        <translation>الملف المُفلَت</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was not inserted: %2</source>
        <translation>لم يُدرَج &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>it is not a text file.</source>
        <translation>ليس ملفًّا نصيًّا.</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>لصق</translation>
    </message>
    <message>
        <source>The text was not pasted: the subject would be larger than %1.</source>
        <translation>لم يُلصق النص: سيصبح النص أكبر من %1.</translation>
    </message>
</context>
<context>
    <name>frmMain</name>
    <message>
        <source>RegEx</source>
        <translation>التعبير النمطي</translation>
    </message>
    <message>
        <source>The Perl-compatible regular expression to match</source>
        <translation>التعبير النمطي المتوافق مع Perl المطلوب مطابقته</translation>
    </message>
    <message>
        <source>Searches the subject for the pattern from its start</source>
        <translation>يبحث عن النمط في النص من بدايته</translation>
    </message>
    <message>
        <source>Searches on from the end of the last match</source>
        <translation>يتابع البحث من نهاية آخر تطابق</translation>
    </message>
    <message>
        <source>Puts a backslash before each of the pattern&apos;s special characters, so that they are matched literally</source>
        <translation>يضع شرطة مائلة عكسية قبل كل محرف خاص في النمط، لكي يُطابَق حرفيًّا</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>النص</translation>
    </message>
    <message>
        <source>The text the regular expression is matched against</source>
        <translation>النص الذي يُطابَق به التعبير النمطي</translation>
    </message>
    <message>
        <source>Match result</source>
        <translation>نتيجة المطابقة</translation>
    </message>
    <message>
        <source>The groups of the last match, each with its name, text, offset and length</source>
        <translation>مجموعات آخر تطابق، لكل منها اسمها ونصها وموضعها وطولها</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>الحالة</translation>
    </message>
    <message>
        <source>Whether the last search found a match</source>
        <translation>هل وجد البحث الأخير تطابقًا</translation>
    </message>
</context>
</TS>
