// Kept apart from the test class because moc cannot read the raw string the message is
// written in.
#include "RemoteVectors.h"

// One arg() call replaces every %1, so all addresses share the same server. Pass h without a
// trailing slash, since each path brings its own. A literal percent sign followed by a digit must
// not be added to the message, because arg() would take it for a place marker.
QString vectorsMessage(const QString &h)
{
    // The html delimiter is needed: the style attribute contains )" after its url(), which would
    // end a raw string without one.
    return QStringLiteral(R"html(<html><head>
<base href="%1/img/base/">
<link rel="stylesheet" href="%1/style/link.css">
<style>@import url("%1/style/import.css"); .sheet { background: url(%1/img/sheet.gif) }</style>
<link rel="preconnect" href="%1/never/preconnect">
<link rel="dns-prefetch" href="%1/never/dns-prefetch">
<link rel="prefetch" href="%1/never/prefetch">
<link rel="preload" href="%1/style/preload.css" as="style">
<link rel="icon" href="%1/never/icon.gif">
<meta http-equiv="refresh" content="0;url=%1/never/refresh">
</head><body>
<img src="%1/img/plain.gif">
<img srcset="%1/img/srcset.gif 2x">
<img src="relative.gif">
<div class="sheet">from the sheet</div>
<div style="background-image: url('%1/img/attribute.gif')">from the attribute</div>
<video poster="%1/img/poster.gif" src="%1/never/video.mp4"><source src="%1/never/source.mp4"></video>
<audio src="%1/never/audio.mp3" autoplay></audio>
<iframe src="%1/never/iframe.html"></iframe>
<object data="%1/never/object.html"></object>
<embed src="%1/never/embed.html">
<input type="image" src="%1/img/input.gif">
<table background="%1/img/table.gif"><tr><td>cell</td></tr></table>
<svg width="10" height="10"><image href="%1/img/svg.gif" width="10" height="10"/></svg>
<script src="%1/never/script.js"></script>
<script>new Image().src = "%1/never/inline-script.gif";</script>
<a href="%1/never/ping-target" ping="%1/never/ping">ping</a>
<form action="%1/never/form"><input type="submit"></form>
<p style="font-family: x; src: url(%1/never/font-in-attribute.woff)">text</p>
</body></html>)html")
        .arg(h);
}

// Each /img/ and /style/ path in the message is listed here, so a vector added there needs its
// entry too. The src relative.gif appears as /img/base/relative.gif because the base element
// resolves it. The sheet.gif entry depends on the div of class sheet, as a browser loads a
// background only for a rule that applies to an element.
const QStringList imageVectors{"/img/plain.gif", "/img/srcset.gif", "/img/base/relative.gif", "/img/sheet.gif",
                               "/img/attribute.gif", "/img/poster.gif", "/img/input.gif", "/img/table.gif",
                               "/img/svg.gif", "/style/link.css", "/style/import.css", "/style/preload.css"};

