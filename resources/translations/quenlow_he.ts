<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="he">
<context>
    <name>TEdit</name>
    <message>
        <source>The text was not inserted: the box would hold more than %1 characters.</source>
        <translation>הטקסט לא הוכנס: התיבה הייתה מכילה יותר מ־%1 תווים.</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>הדבקה</translation>
    </message>
    <message>
        <source>Drop</source>
        <translation>שחרור</translation>
    </message>
</context>
<context>
    <name>TFontDialog</name>
    <message>
        <source>&amp;Color:</source>
        <translation>&amp;צבע:</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>שחור</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>בורדו</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>ירוק</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>זית</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>כחול כהה</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>סגול</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>ירוק־כחול</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>אפור</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>כסוף</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>אדום</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>ירוק בהיר</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>צהוב</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>כחול</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>מג׳נטה</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>תכלת</translation>
    </message>
    <message>
        <source>White</source>
        <translation>לבן</translation>
    </message>
</context>
<context>
    <name>TMemo</name>
    <message>
        <source>it is a folder.</source>
        <translation>זוהי תיקייה.</translation>
    </message>
    <message>
        <source>it is not a regular file.</source>
        <translation>זה אינו קובץ רגיל.</translation>
    </message>
    <message>
        <source>it is larger than %1 MiB.</source>
        <translation>הקובץ גדול מ־%1 MiB.</translation>
    </message>
    <message>
        <source>Dropped file</source>
        <translation>קובץ שנגרר</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was not inserted: %2</source>
        <translation>&quot;%1&quot; לא הוכנס: %2</translation>
    </message>
    <message>
        <source>it is not a text file.</source>
        <translation>זה אינו קובץ טקסט.</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>הדבקה</translation>
    </message>
    <message>
        <source>The text was not pasted: the subject would be larger than %1.</source>
        <translation>הטקסט לא הודבק: הטקסט היה גדול מ־%1.</translation>
    </message>
</context>
<context>
    <name>frmMain</name>
    <message>
        <source>RegEx</source>
        <translation>ביטוי רגולרי</translation>
    </message>
    <message>
        <source>The Perl-compatible regular expression to match</source>
        <translation>הביטוי הרגולרי התואם ל־Perl שיש לחפש</translation>
    </message>
    <message>
        <source>Searches the subject for the pattern from its start</source>
        <translation>מחפש את התבנית בטקסט מתחילתו</translation>
    </message>
    <message>
        <source>Searches on from the end of the last match</source>
        <translation>ממשיך לחפש מסוף ההתאמה האחרונה</translation>
    </message>
    <message>
        <source>Puts a backslash before each of the pattern&apos;s special characters, so that they are matched literally</source>
        <translation>מוסיף לוכסן הפוך לפני כל תו מיוחד בתבנית, כדי שיתאים כפשוטו</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>טקסט</translation>
    </message>
    <message>
        <source>The text the regular expression is matched against</source>
        <translation>הטקסט שבו מחפשים את הביטוי הרגולרי</translation>
    </message>
    <message>
        <source>Match result</source>
        <translation>תוצאת ההתאמה</translation>
    </message>
    <message>
        <source>The groups of the last match, each with its name, text, offset and length</source>
        <translation>הקבוצות של ההתאמה האחרונה, כל אחת עם שמה, הטקסט שלה, ההיסט והאורך שלה</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>מצב</translation>
    </message>
    <message>
        <source>Whether the last search found a match</source>
        <translation>האם החיפוש האחרון מצא התאמה</translation>
    </message>
</context>
</TS>
