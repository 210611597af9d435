<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>AppPaths</name>
    <message>
        <location filename="../src/core/settings/AppPaths.cpp" line="81"/>
        <source>找不到字典文件 lexa.dll。已在以下位置查找：
</source>
        <translation>Dictionary file lexa.dll not found. Looked in:
</translation>
    </message>
</context>
<context>
    <name>CheckClient</name>
    <message>
        <location filename="../src/core/sources/CheckClient.cpp" line="139"/>
        <source>不是有效的域名</source>
        <translation>Not a valid domain name</translation>
    </message>
    <message>
        <location filename="../src/core/sources/CheckClient.cpp" line="142"/>
        <source>不存在的域名类型：.</source>
        <translation>Nonexistent domain type: .</translation>
    </message>
    <message>
        <location filename="../src/core/sources/CheckClient.h" line="63"/>
        <source>Config.ini 中的查询服务地址 ServiceUrl 无效。
请在 [Main] 节中写成：
ServiceUrl=http://服务器地址[:端口]
或删除这一行，直接向各注册局查询。</source>
        <translation>The lookup service address ServiceUrl in Config.ini is invalid.
In the [Main] section, write it as:
ServiceUrl=http://server[:port]
or delete this line to query the registries directly.</translation>
    </message>
</context>
<context>
    <name>CheckCommand</name>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="149"/>
        <source>用法错误：%1。运行 quillmere --help 查看用法。</source>
        <translation>Usage error: %1. Run quillmere --help for usage.</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="165"/>
        <source>--%1 需要一个整数</source>
        <translation>--%1 needs a whole number</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="175"/>
        <source>无法读取文件：%1（%2）</source>
        <translation>Cannot read file: %1 (%2)</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="188"/>
        <source>输入文件 %1 有 %2 字节，超过 64 MiB：请分成几个文件</source>
        <translation>Input file %1 is %2 bytes, over 64 MiB: split it into several files</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="189"/>
        <source>输入超过 64 MiB：请分成几份</source>
        <translation>Input is over 64 MiB: split it into several parts</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="214"/>
        <source>不是有效的域名类型：%1</source>
        <translation>Not a valid domain type: %1</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="221"/>
        <source>查询服务器表里没有域名类型 %1（加 --force 照样查询）</source>
        <translation>Domain type %1 is not in the server table (add --force to check it anyway)</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="248"/>
        <source>没有字典分类 %1：可用 %2–%3（见 --list-categories）</source>
        <translation>No dictionary category %1: choose %2–%3 (see --list-categories)</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="255"/>
        <source>--prefix 和 --suffix 只能与 --category 一起使用</source>
        <translation>--prefix and --suffix only work with --category</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="268"/>
        <source>“%1”没有域名类型：请加上 --tld 或 --all-types</source>
        <translation>“%1” has no domain type: add --tld or --all-types</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="300"/>
        <source>没有要查询的域名</source>
        <translation>No domain names to check</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="315"/>
        <source>查询服务地址无效：%1（应为 http://服务器地址[:端口]）</source>
        <translation>Invalid lookup service address: %1 (expected http://server[:port])</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="336"/>
        <source><byte value="xd"/>已查询 %1/%2  未注册 %3  %4 个/秒  剩余 %5 </source>
        <translation><byte value="xd"/>Checked %1/%2  available %3  %4/s  left %5 </translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="363"/>
        <source>找不到设置文件：%1</source>
        <translation>Settings file not found: %1</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="390"/>
        <source>--only 只能是 free</source>
        <translation>--only can only be free</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="394"/>
        <location filename="../src/app/CheckCommand.cpp" line="640"/>
        <source>不认识的输出文件类型：%1（可用 .csv、.xlsx、.jsonl）</source>
        <translation>Unknown output file type: %1 (use .csv, .xlsx or .jsonl)</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="410"/>
        <source>--resume 只能接着写 .csv 或 .jsonl 文件（工作簿无法追加）</source>
        <translation>--resume can only continue a .csv or .jsonl file (a workbook cannot be appended to)</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="453"/>
        <source>，不做 DNS 预查</source>
        <translation>, skipping the DNS pre-check</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="455"/>
        <source>服务器无响应，不再询问：%1（它的域名记为查询超时）</source>
        <translation>Server not responding, no longer asking it: %1 (its names are marked Timed out)</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="458"/>
        <source>未记录进度：</source>
        <translation>Progress not recorded: </translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="512"/>
        <source>读取区域文件：%1（Ctrl-C 停止）</source>
        <translation>Reading zone files: %1 (Ctrl-C to stop)</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="512"/>
        <location filename="../src/app/CheckCommand.cpp" line="626"/>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="540"/>
        <source>写入结果失败：</source>
        <translation>Failed to write results: </translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="550"/>
        <source>read-whois 需要 --server 服务器</source>
        <translation>read-whois needs --server HOST</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="553"/>
        <source>read-whois 需要一个回答文件</source>
        <translation>read-whois needs one reply file</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="559"/>
        <source>不是有效的域名：%1</source>
        <translation>Not a valid domain name: %1</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="577"/>
        <source>（保留）</source>
        <translation> (reserved)</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="578"/>
        <source>限速，稍后重试</source>
        <translation>Rate-limited, retry later</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="581"/>
        <source>本服务器的条目</source>
        <translation>this server&apos;s own entry</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="582"/>
        <source>同类服务器条目 </source>
        <translation>shared entry </translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="583"/>
        <source>通用读法</source>
        <translation>generic rules</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="585"/>
        <source>结论: </source>
        <translation>Verdict: </translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="586"/>
        <source>依据: </source>
        <translation>Evidence: </translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="587"/>
        <source>读法: </source>
        <translation>Read with: </translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="592"/>
        <source>状态说明：</source>
        <translation>Lifecycle: </translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="594"/>
        <source>提示: 未给 --name，含域名的说法对任何域名都算数</source>
        <translation>Note: no --name given, so wordings that contain a domain name match any name</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="615"/>
        <source>watch add 需要域名或 --file</source>
        <translation>watch add needs domain names or --file</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="621"/>
        <source>--interval-hours 应在 0–8760 之间</source>
        <translation>--interval-hours must be between 0 and 8760</translation>
    </message>
    <message numerus="yes">
        <location filename="../src/app/CheckCommand.cpp" line="298"/>
        <source>%n 个子域名改为查询其可注册的域名</source>
        <translation>
            <numerusform>%n subdomain checked as its registrable domain instead</numerusform>
            <numerusform>%n subdomains checked as their registrable domains instead</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../src/app/CheckCommand.cpp" line="626"/>
        <source>%n 行不是域名，未加入：%1</source>
        <translation>
            <numerusform>%n line is not a domain name and was not added: %1</numerusform>
            <numerusform>%n lines are not domain names and were not added: %1</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="632"/>
        <source>watch remove 需要域名</source>
        <translation>watch remove needs domain names</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="642"/>
        <source>工作簿不能写到标准输出</source>
        <translation>A workbook cannot be written to standard output</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="656"/>
        <source>无法写入 %1</source>
        <translation>Cannot write %1</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="661"/>
        <source>无法写入 %1（%2）</source>
        <translation>Cannot write %1 (%2)</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="703"/>
        <source>关注的域名有变化</source>
        <translation>Watched domain changed</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="725"/>
        <source>watch 需要 add、remove、list 或 run</source>
        <translation>watch needs add, remove, list or run</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="735"/>
        <source>（</source>
        <translation> (</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="735"/>
        <source>）
</source>
        <translation>)
</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="749"/>
        <source>批量查询域名是否已被注册。
  quillmere                 打开窗口
  quillmere check [域名…]   不开窗口查询，结果写成 CSV（默认到标准输出）
  quillmere read-whois --server 服务器 [--name 域名] 文件
                            显示程序怎样读一份保存下来的 WHOIS 回答
  quillmere update-servers  从 RdapBootstrapUrl 更新查询服务器表
  quillmere watch add 域名… | --file F      加入关注列表
  quillmere watch remove 域名…              取消关注
  quillmere watch list [--out F]           列出关注的域名
  quillmere watch run [--all] [--notify]   查询到期的关注域名，每个变化写一行</source>
        <translation>Checks in bulk whether domain names are already registered.
  quillmere                 open the window
  quillmere check [name…]   check without the window; results as CSV (to standard output by default)
  quillmere read-whois --server HOST [--name NAME] FILE
                            show how the program reads a saved WHOIS reply
  quillmere update-servers  update the server table from RdapBootstrapUrl
  quillmere watch add NAME… | --file F     add to the watch list
  quillmere watch remove NAME…             remove from the watch list
  quillmere watch list [--out F]           list the watched names
  quillmere watch run [--all] [--notify]   check the watched names that are due; one line per change</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="760"/>
        <source>查询命令</source>
        <translation>Command</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="761"/>
        <source>要查询的域名或名称</source>
        <translation>Domain names, or bare names to combine with --tld</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="761"/>
        <source>[域名…]</source>
        <translation>[name…]</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="763"/>
        <source>从文件读入名称，每行一个（- 为标准输入）</source>
        <translation>Read names from a file, one per line (- for standard input)</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="764"/>
        <source>字典分类 N 的全部词</source>
        <translation>All words of dictionary category N</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="765"/>
        <source>加在分类词前面的文字</source>
        <translation>Text added before each category word</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="766"/>
        <source>加在分类词后面的文字</source>
        <translation>Text added after each category word</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="767"/>
        <source>域名类型，逗号分隔，如 com,net,cn</source>
        <translation>Domain types, comma-separated, e.g. com,net,cn</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="768"/>
        <source>每个显示的域名类型</source>
        <translation>Every domain type shown in the window&apos;s list</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="769"/>
        <source>结果文件，扩展名决定格式：.csv .xlsx .jsonl</source>
        <translation>Result file; its extension sets the format: .csv .xlsx .jsonl</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="770"/>
        <source>只写出某种结果（free）</source>
        <translation>Write only one kind of result (free)</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="771"/>
        <source>使用另一个设置文件</source>
        <translation>Use another settings file</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="772"/>
        <source>查询服务地址，代替设置 ServiceUrl</source>
        <translation>Lookup service address, instead of the ServiceUrl setting</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="773"/>
        <source>同一服务器两次请求的间隔（毫秒）</source>
        <translation>Delay between two requests to the same server (ms)</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="774"/>
        <source>同时进行的请求数</source>
        <translation>Number of requests at a time</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="775"/>
        <source>不做 DNS 预查</source>
        <translation>Skip the DNS pre-check</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="776"/>
        <source>已注册的域名也向注册局查询注册商和日期（不做 DNS 预查）</source>
        <translation>Also ask the registry for the registrar and dates of registered names (no DNS pre-check)</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="777"/>
        <source>进度记录写到这个文件；其中有同样名称和设置的未完成查询时接着查</source>
        <translation>Write progress to this file; an unfinished run in it with the same names and settings is resumed</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="778"/>
        <source>接着写已有的 .csv 或 .jsonl 结果文件，跳过其中已有的域名</source>
        <translation>Continue an existing .csv or .jsonl result file, skipping the names already in it</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="779"/>
        <source>查询服务器表里没有的域名类型也照样查询</source>
        <translation>Check domain types that are not in the server table anyway</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="780"/>
        <source>注册局的区域文件（可多次给出，纯文本或 .gz）：其中有委派的域名记为已经注册，不再询问</source>
        <translation>A registry&apos;s zone file (may be given more than once; plain text or .gz): names delegated in it are marked Registered without asking</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="781"/>
        <source>使用当前文件夹中的 tld-servers.json 和 whois-servers.json</source>
        <translation>Use tld-servers.json and whois-servers.json from the current folder</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="782"/>
        <source>列出字典分类：编号、名称、词数</source>
        <translation>List dictionary categories: number, name, word count</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="783"/>
        <source>列出域名类型</source>
        <translation>List domain types</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="784"/>
        <source>read-whois：回答来自的 WHOIS 服务器</source>
        <translation>read-whois: the WHOIS server the reply came from</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="785"/>
        <source>read-whois：查询的域名</source>
        <translation>read-whois: the domain name that was queried</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="786"/>
        <source>watch run：每个关注的域名都查询，不论是否到期</source>
        <translation>watch run: check every watched name, due or not</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="787"/>
        <source>watch run：每个变化也作为桌面通知发出</source>
        <translation>watch run: also send each change as a desktop notification</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="788"/>
        <source>watch add：这些域名每隔 H 小时查询一次（0 为按生命周期）</source>
        <translation>watch add: check these names every H hours (0 = by lifecycle)</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="811"/>
        <source>使用当前文件夹中的 %1</source>
        <translation>Using %1 from the current folder</translation>
    </message>
    <message>
        <location filename="../src/app/CheckCommand.cpp" line="816"/>
        <source>不认识的命令“%1”</source>
        <translation>Unknown command “%1”</translation>
    </message>
</context>
<context>
    <name>CheckEngine</name>
    <message>
        <location filename="../src/core/run/CheckEngine.cpp" line="85"/>
        <source>名称超过 253 个字符</source>
        <translation>Name is longer than 253 characters</translation>
    </message>
    <message>
        <location filename="../src/core/run/CheckEngine.cpp" line="95"/>
        <source>不是可注册的域名：属于 </source>
        <translation>Not a registrable domain: under </translation>
    </message>
    <message>
        <location filename="../src/core/run/CheckEngine.cpp" line="142"/>
        <source>服务器无响应: </source>
        <translation>Server not responding: </translation>
    </message>
</context>
<context>
    <name>CollectFrm</name>
    <message>
        <location filename="../src/gui/windows/CollectFrm.cpp" line="26"/>
        <source>正在采集数据，请等当前任务结束或先点击“停止循环”。</source>
        <translation>Collecting data. Wait for the current task to finish, or click “Stop collecting” first.</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/CollectFrm.cpp" line="87"/>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/CollectFrm.cpp" line="88"/>
        <source>内容</source>
        <translation>Word</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/CollectFrm.cpp" line="227"/>
        <source>将生成约 %L1 个词，约需 %2 GB 磁盘空间。开始吗？</source>
        <translation>This will generate about %L1 words, needing about %2 GB of disk space. Start?</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/CollectFrm.cpp" line="228"/>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/CollectFrm.cpp" line="228"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <location filename="../src/gui/widgets/Dialogs.cpp" line="69"/>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <location filename="../src/gui/widgets/Dialogs.cpp" line="101"/>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <location filename="../src/gui/widgets/Dialogs.cpp" line="164"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../src/gui/widgets/Dialogs.cpp" line="165"/>
        <location filename="../src/gui/widgets/Dialogs.cpp" line="186"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location filename="../src/gui/widgets/Dialogs.cpp" line="182"/>
        <source>位置：</source>
        <translation>Look in: </translation>
    </message>
    <message>
        <location filename="../src/gui/widgets/Dialogs.cpp" line="183"/>
        <source>文件名：</source>
        <translation>File name: </translation>
    </message>
    <message>
        <location filename="../src/gui/widgets/Dialogs.cpp" line="184"/>
        <source>类型：</source>
        <translation>Type: </translation>
    </message>
    <message>
        <location filename="../src/gui/widgets/Dialogs.cpp" line="185"/>
        <source>保存</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>DictionaryFrm</name>
    <message>
        <location filename="../src/gui/windows/DictionaryFrm.cpp" line="70"/>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/DictionaryFrm.cpp" line="71"/>
        <source>内容</source>
        <translation>Word</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/DictionaryFrm.cpp" line="72"/>
        <source>长度</source>
        <translation>Length</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/DictionaryFrm.cpp" line="146"/>
        <source>字典</source>
        <translation>Dictionary</translation>
    </message>
</context>
<context>
    <name>DnsPrecheck</name>
    <message>
        <location filename="../src/core/sources/DnsPrecheck.cpp" line="25"/>
        <location filename="../src/core/sources/DnsPrecheck.cpp" line="38"/>
        <location filename="../src/core/sources/DnsPrecheck.cpp" line="82"/>
        <source>DnsServer 无效：</source>
        <translation>Invalid DnsServer: </translation>
    </message>
    <message>
        <location filename="../src/core/sources/DnsPrecheck.cpp" line="62"/>
        <source>c-ares 无法初始化</source>
        <translation>c-ares failed to initialize</translation>
    </message>
    <message>
        <location filename="../src/core/sources/DnsPrecheck.cpp" line="75"/>
        <source>DNS 解析器无法初始化</source>
        <translation>DNS resolver failed to initialize</translation>
    </message>
</context>
<context>
    <name>DnsStage</name>
    <message>
        <location filename="../src/core/run/DnsStage.cpp" line="115"/>
        <source>DNS 服务器无响应（前 %1 次查询都超时），本次不做 DNS 预查</source>
        <translation>DNS server not responding (first %1 queries all timed out); skipping the DNS pre-check for this run</translation>
    </message>
</context>
<context>
    <name>DomainDetails</name>
    <message>
        <location filename="../src/core/verdict/DomainDetails.cpp" line="23"/>
        <source>即将到期</source>
        <translation>Expiring soon</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/DomainDetails.cpp" line="24"/>
        <source>赎回期</source>
        <translation>Redemption period</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/DomainDetails.cpp" line="25"/>
        <source>待删除</source>
        <translation>Pending delete</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/DomainDetails.cpp" line="220"/>
        <source>注册商：</source>
        <translation>Registrar: </translation>
    </message>
    <message>
        <location filename="../src/core/verdict/DomainDetails.cpp" line="222"/>
        <source>注册日期：</source>
        <translation>Created: </translation>
    </message>
    <message>
        <location filename="../src/core/verdict/DomainDetails.cpp" line="224"/>
        <source>到期日期：</source>
        <translation>Expires: </translation>
    </message>
    <message>
        <location filename="../src/core/verdict/DomainDetails.cpp" line="226"/>
        <source>更新日期：</source>
        <translation>Updated: </translation>
    </message>
    <message>
        <location filename="../src/core/verdict/DomainDetails.cpp" line="228"/>
        <location filename="../src/core/verdict/DomainDetails.cpp" line="230"/>
        <source>状态：</source>
        <translation>Status: </translation>
    </message>
</context>
<context>
    <name>Evidence</name>
    <message>
        <location filename="../src/core/verdict/Evidence.cpp" line="27"/>
        <source>尚未注册</source>
        <translation>Available</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/Evidence.cpp" line="28"/>
        <source>已经注册</source>
        <translation>Registered</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/Evidence.cpp" line="29"/>
        <source>参数错误</source>
        <translation>Invalid name</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/Evidence.cpp" line="30"/>
        <source>查询超时</source>
        <translation>Timed out</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/Evidence.cpp" line="31"/>
        <source>接口失败</source>
        <translation>Lookup failed</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/Evidence.cpp" line="68"/>
        <source>服务: </source>
        <translation>Service: </translation>
    </message>
</context>
<context>
    <name>FrmCollect</name>
    <message>
        <location filename="../src/gui/windows/CollectFrm.ui" line="6"/>
        <source>域名字典采集数据</source>
        <translation>Collect dictionary data</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/CollectFrm.ui" line="9"/>
        <source>显示字典</source>
        <translation>Show dictionary</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/CollectFrm.ui" line="14"/>
        <source>停止循环</source>
        <translation>Stop collecting</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/CollectFrm.ui" line="19"/>
        <source>电话区号</source>
        <translation>Area codes</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/CollectFrm.ui" line="24"/>
        <source>邮政编码</source>
        <translation>Postcodes</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/CollectFrm.ui" line="29"/>
        <source>城市名称</source>
        <translation>City names</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/CollectFrm.ui" line="34"/>
        <source>生成1~3位字母</source>
        <translation>1-3 letters</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/CollectFrm.ui" line="39"/>
        <source>生成1~5位数字</source>
        <translation>1-5 digits</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/CollectFrm.ui" line="44"/>
        <source>生成三拼</source>
        <translation>3-pinyin words</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/CollectFrm.ui" line="49"/>
        <source>生成双拼</source>
        <translation>2-pinyin words</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/CollectFrm.ui" line="54"/>
        <source>查字典（拼音）</source>
        <translation>Chazidian (pinyin)</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/CollectFrm.ui" line="59"/>
        <source>秋玉米（英文）</source>
        <translation>Qiuyumi (English)</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/CollectFrm.ui" line="64"/>
        <source>总记录:</source>
        <translation>Total:</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/CollectFrm.ui" line="68"/>
        <location filename="../src/gui/windows/CollectFrm.ui" line="76"/>
        <location filename="../src/gui/windows/CollectFrm.ui" line="84"/>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/CollectFrm.ui" line="72"/>
        <source>已保存:</source>
        <translation>Saved:</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/CollectFrm.ui" line="80"/>
        <source>已存在:</source>
        <translation>Dupes:</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/CollectFrm.ui" line="91"/>
        <source>显示/隐藏</source>
        <translation>Show/Hide</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/CollectFrm.ui" line="99"/>
        <source>清空Html</source>
        <translation>Clear HTML</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/CollectFrm.ui" line="109"/>
        <source>前往：第 n 条记录</source>
        <translation>Go to: record n</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/CollectFrm.ui" line="110"/>
        <source>前往：第一条记录</source>
        <translation>Go to: first record</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/CollectFrm.ui" line="111"/>
        <source>前往：最后一条记录</source>
        <translation>Go to: last record</translation>
    </message>
</context>
<context>
    <name>FrmDictionary</name>
    <message>
        <location filename="../src/gui/windows/DictionaryFrm.ui" line="6"/>
        <source>域名字典</source>
        <translation>Domain Dictionary</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/DictionaryFrm.ui" line="9"/>
        <source>字典分类</source>
        <translation>Dictionary categories</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/DictionaryFrm.ui" line="16"/>
        <source>导出域名字典</source>
        <translation>Export</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/DictionaryFrm.ui" line="20"/>
        <source>前往：第 n 条记录</source>
        <translation>Go to: record n</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/DictionaryFrm.ui" line="21"/>
        <source>前往：第一条记录</source>
        <translation>Go to: first record</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/DictionaryFrm.ui" line="22"/>
        <source>前往：最后一条记录</source>
        <translation>Go to: last record</translation>
    </message>
</context>
<context>
    <name>FrmMain</name>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="25"/>
        <source>字典组合查询</source>
        <translation>Dictionary combos</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="28"/>
        <source>名称前缀：</source>
        <translation>Prefix: </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="35"/>
        <location filename="../src/gui/windows/MainFrm.ui" line="46"/>
        <location filename="../src/gui/windows/MainFrm.ui" line="57"/>
        <source> + </source>
        <translation> + </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="39"/>
        <source>名称字典：</source>
        <translation>Dictionary: </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="50"/>
        <source>名称后缀：</source>
        <translation>Suffix: </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="61"/>
        <source>域名类型：</source>
        <translation>Extension: </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="68"/>
        <location filename="../src/gui/windows/MainFrm.ui" line="83"/>
        <location filename="../src/gui/windows/MainFrm.ui" line="111"/>
        <source>立刻查询</source>
        <translation>Check now</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="73"/>
        <source>多后缀查询</source>
        <translation>Multiple TLDs</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="76"/>
        <source>www.</source>
        <translation>www.</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="88"/>
        <source>清空选项</source>
        <translation>Clear</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="92"/>
        <source>查询所有后缀</source>
        <translation>Check all TLDs</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="99"/>
        <source>批量输入查询</source>
        <translation>Bulk list</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="107"/>
        <source>每一行输入一个域名
例如：
quillmere.com
quillmere.cn
quillmere.net
quillmere.com.cn</source>
        <translation>One domain per line
For example:
quillmere.com
quillmere.cn
quillmere.net
quillmere.com.cn</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="121"/>
        <source>全部域名(0)</source>
        <translation>All domains (0)</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="132"/>
        <source>未注册域名(0)</source>
        <translation>Available (0)</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="143"/>
        <source>查询超时(0)</source>
        <translation>Timed out (0)</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="159"/>
        <source>软件设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="168"/>
        <source>界面风格</source>
        <translation>Skin</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="186"/>
        <source>更新查询服务器</source>
        <translation>Update servers</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="190"/>
        <source>置顶显示</source>
        <translation>Always on top</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="194"/>
        <source>单击打开链接</source>
        <translation>Open links on single click</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="198"/>
        <source>双击打开链接</source>
        <translation>Open links on double click</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="202"/>
        <source>01.清新绿意</source>
        <translation>01.Fresh Green</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="206"/>
        <source>02.石榴红</source>
        <translation>02.Garnet</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="210"/>
        <source>03.典雅木板</source>
        <translation>03.Classic Wood</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="214"/>
        <source>04.Vista</source>
        <translation>04.Vista</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="218"/>
        <source>05.Windows8</source>
        <translation>05.Windows8</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="221"/>
        <source>域名字典</source>
        <translation>Dictionary</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="224"/>
        <source>导出未注册域名</source>
        <translation>Export available names</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="227"/>
        <source>保存结果…</source>
        <translation>Save results…</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="230"/>
        <source>域名字典采集数据</source>
        <translation>Collect dictionary data</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="233"/>
        <source>前往：第 n 条记录</source>
        <translation>Go to: row n</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="236"/>
        <source>前往：第一条记录</source>
        <translation>Go to: first row</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="239"/>
        <source>前往：最后一条记录</source>
        <translation>Go to: last row</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="242"/>
        <source>移动窗口：左上</source>
        <translation>Move window: top left</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="245"/>
        <source>移动窗口：左中</source>
        <translation>Move window: middle left</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="248"/>
        <source>移动窗口：左下</source>
        <translation>Move window: bottom left</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="251"/>
        <source>移动窗口：中上</source>
        <translation>Move window: top center</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="254"/>
        <source>移动窗口：中中</source>
        <translation>Move window: center</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="257"/>
        <source>移动窗口：中下</source>
        <translation>Move window: bottom center</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="260"/>
        <source>移动窗口：右上</source>
        <translation>Move window: top right</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="263"/>
        <source>移动窗口：右中</source>
        <translation>Move window: middle right</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.ui" line="266"/>
        <source>移动窗口：右下</source>
        <translation>Move window: bottom right</translation>
    </message>
</context>
<context>
    <name>GoToRecord</name>
    <message>
        <location filename="../src/gui/widgets/GoToRecord.cpp" line="29"/>
        <source>前往第 n 条记录</source>
        <translation>Go to record n</translation>
    </message>
    <message>
        <location filename="../src/gui/widgets/GoToRecord.cpp" line="30"/>
        <source>输入 1-%1 范围的数字：</source>
        <translation>Enter a number from 1 to %1:</translation>
    </message>
</context>
<context>
    <name>HttpFetch</name>
    <message>
        <location filename="../src/core/sources/HttpFetch.cpp" line="25"/>
        <source>超时</source>
        <translation>timed out</translation>
    </message>
    <message>
        <location filename="../src/core/sources/HttpFetch.cpp" line="82"/>
        <source>回答超过 %1 字节</source>
        <translation>reply larger than %1 bytes</translation>
    </message>
    <message>
        <location filename="../src/core/sources/HttpFetch.cpp" line="129"/>
        <source>重定向超过 %1 次</source>
        <translation>more than %1 redirects</translation>
    </message>
    <message>
        <location filename="../src/core/sources/HttpFetch.cpp" line="133"/>
        <source>拒绝重定向到 </source>
        <translation>Redirect refused: </translation>
    </message>
    <message>
        <location filename="../src/core/sources/HttpFetch.cpp" line="133"/>
        <source> 地址</source>
        <translation> URL</translation>
    </message>
</context>
<context>
    <name>InputTabs</name>
    <message>
        <location filename="../src/gui/windows/InputTabs.cpp" line="34"/>
        <source>请在此处输入要查询的域名</source>
        <translation>Type the domain name to check here</translation>
    </message>
    <message numerus="yes">
        <location filename="../src/gui/windows/InputTabs.cpp" line="354"/>
        <source>整理了 %n 行</source>
        <translation>
            <numerusform>%n line cleaned up</numerusform>
            <numerusform>%n lines cleaned up</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../src/gui/windows/InputTabs.cpp" line="356"/>
        <source>%n 个子域名改为查询其可注册的域名</source>
        <translation>
            <numerusform>%n subdomain checked as its registrable domain</numerusform>
            <numerusform>%n subdomains checked as their registrable domain</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../src/gui/windows/InputTabs.cpp" line="358"/>
        <source>去掉重复 %n 个</source>
        <translation>
            <numerusform>%n duplicate removed</numerusform>
            <numerusform>%n duplicates removed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../src/gui/windows/InputTabs.cpp" line="360"/>
        <source>%n 个不带后缀的名称将加上已勾选的 %1 个类型</source>
        <translation>
            <numerusform>%n name without an extension gets the %1 ticked types</numerusform>
            <numerusform>%n names without an extension get the %1 ticked types</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/InputTabs.cpp" line="362"/>
        <location filename="../src/gui/windows/InputTabs.cpp" line="415"/>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message numerus="yes">
        <location filename="../src/gui/windows/InputTabs.cpp" line="362"/>
        <source>%n 行不是域名，未查询：%1</source>
        <translation>
            <numerusform>%n line is not a domain name, not checked: %1</numerusform>
            <numerusform>%n lines are not domain names, not checked: %1</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/InputTabs.cpp" line="363"/>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/InputTabs.cpp" line="381"/>
        <source>前缀或后缀中有不能用于域名的字符：“%1”。只能用字母、数字、汉字和“-”。</source>
        <translation>The prefix or suffix has characters not allowed in a domain name: “%1”. Use only letters, digits, Chinese characters and “-”.</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/InputTabs.cpp" line="391"/>
        <source>请先输入要查询的名称。</source>
        <translation>Enter a name to check first.</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/InputTabs.cpp" line="395"/>
        <source>请先勾选要查询的域名类型。</source>
        <translation>Tick the domain types to check first.</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/InputTabs.cpp" line="411"/>
        <source>请在左边输入要查询的域名，每行一个。</source>
        <translation>Enter the domain names to check on the left, one per line.</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/InputTabs.cpp" line="416"/>
        <source>有不带后缀的名称（%1）：请在“多后缀查询”页勾选要加上的域名类型，或写出完整域名。</source>
        <translation>Some names have no extension (%1): tick the domain types to add on the “Multiple TLDs” tab, or write out the full domain names.</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/InputTabs.cpp" line="470"/>
        <source>恢复这次查询的输入吗？</source>
        <translation>Restore this run&apos;s input?</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/InputTabs.cpp" line="470"/>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/InputTabs.cpp" line="470"/>
        <source>保留现有输入</source>
        <translation>Keep current input</translation>
    </message>
</context>
<context>
    <name>MainFrm</name>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="155"/>
        <source>移动窗口</source>
        <translation>Move window</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="163"/>
        <source>重新查询超时域名</source>
        <translation>Recheck timed-out names</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="167"/>
        <source>查询注册详情</source>
        <translation>Look up registration details</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="172"/>
        <source>加入关注列表</source>
        <translation>Add to watch list</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="176"/>
        <source>关注列表</source>
        <translation>Watch list</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="181"/>
        <source>复制全部域名</source>
        <translation>Copy all names</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="187"/>
        <source>开始查询</source>
        <translation>Start check</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="196"/>
        <source>终止查询</source>
        <translation>Stop</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="203"/>
        <source>筛选</source>
        <translation>Filter</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="212"/>
        <location filename="../src/gui/windows/MainMenus.cpp" line="154"/>
        <source>开始查询（F5 或 Enter），查询中再按一次终止（Esc）</source>
        <translation>Start checking (F5 or Enter); press again while running to stop (Esc)</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="218"/>
        <source>查询设置…</source>
        <translation>Check settings…</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="227"/>
        <source>继续查询</source>
        <translation>Resume</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="231"/>
        <source>最近的查询…</source>
        <translation>Recent runs…</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="283"/>
        <source>全选</source>
        <translation>All</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="284"/>
        <source>常用</source>
        <translation>Common</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="401"/>
        <source>使用当前文件夹中的 %1</source>
        <translation>Using %1 from the current folder</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="401"/>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="404"/>
        <source>上次程序意外退出，报告在 %1</source>
        <translation>The program quit unexpectedly last time; crash report at %1</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="515"/>
        <source>查询尚未完成，关闭后可在下次启动时继续。关闭吗？</source>
        <translation>The check is not finished. If you close now, you can resume it at next start. Close?</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="515"/>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="515"/>
        <location filename="../src/gui/windows/MainFrm.cpp" line="534"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message numerus="yes">
        <location filename="../src/gui/windows/MainFrm.cpp" line="526"/>
        <source>有 %n 条结果尚未保存。</source>
        <translation>
            <numerusform>%n result has not been saved.</numerusform>
            <numerusform>%n results have not been saved.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../src/gui/windows/MainFrm.cpp" line="531"/>
        <source>还有 %n 个域名未查询，下次启动后可用“继续查询”查完。</source>
        <translation>
            <numerusform> %n name has not been checked yet; Resume can finish it after the next start.</numerusform>
            <numerusform> %n names have not been checked yet; Resume can finish them after the next start.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="534"/>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="534"/>
        <source>不保存，关闭</source>
        <translation>Close without saving</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="574"/>
        <source>正在更新查询服务器，请稍候。</source>
        <translation>Updating servers, please wait.</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="579"/>
        <source>正在更新查询服务器…</source>
        <translation>Updating servers…</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="598"/>
        <location filename="../src/gui/windows/MainFrm.cpp" line="600"/>
        <source>更新查询服务器失败（无网络）</source>
        <translation>Server update failed (no network)</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainMenus.cpp" line="88"/>
        <source>跟随系统</source>
        <translation>System default</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="672"/>
        <source>已保存：</source>
        <translation>Saved: </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.h" line="223"/>
        <source>不保存，开始</source>
        <translation>Start without saving</translation>
    </message>
</context>
<context>
    <name>Notifier</name>
    <message>
        <location filename="../src/desktop/Notifier.cpp" line="91"/>
        <source>打开关注列表</source>
        <translation>Open watch list</translation>
    </message>
</context>
<context>
    <name>Registrable</name>
    <message>
        <location filename="../src/core/sources/Registrable.cpp" line="109"/>
        <source>不是可注册的域名：属于 </source>
        <translation>Not a registrable domain: under </translation>
    </message>
    <message>
        <location filename="../src/core/sources/Registrable.cpp" line="110"/>
        <source>是公共后缀</source>
        <translation>Is a public suffix</translation>
    </message>
    <message>
        <location filename="../src/core/sources/Registrable.cpp" line="111"/>
        <source>不是有效的域名</source>
        <translation>Not a valid domain name</translation>
    </message>
    <message>
        <location filename="../src/core/sources/Registrable.cpp" line="113"/>
        <source>不支持的域名类型：%1 只列在公共后缀列表的私有部分</source>
        <translation>Unsupported domain type: %1 is listed only in the private section of the Public Suffix List</translation>
    </message>
</context>
<context>
    <name>RegistryCheck</name>
    <message>
        <location filename="../src/core/registry/RegistryCheck.cpp" line="73"/>
        <source>
改用 %1。</source>
        <translation>
Using %1 instead.</translation>
    </message>
    <message>
        <location filename="../src/core/registry/RegistryCheck.cpp" line="76"/>
        <source>无法读取查询服务器表 %1（%2）。</source>
        <translation>Cannot read the server table %1 (%2).</translation>
    </message>
    <message>
        <location filename="../src/core/registry/RegistryCheck.cpp" line="79"/>
        <source>
没有可用的查询服务器表，无法向注册局查询。</source>
        <translation>
No usable server table; registries cannot be queried.</translation>
    </message>
    <message>
        <location filename="../src/core/registry/RegistryCheck.cpp" line="81"/>
        <source>找不到查询服务器表 tld-servers.json，无法向注册局查询。已在以下位置查找：
</source>
        <translation>Server table tld-servers.json not found; registries cannot be queried. Looked in:
</translation>
    </message>
    <message>
        <location filename="../src/core/registry/RegistryCheck.cpp" line="146"/>
        <source>超时</source>
        <translation>Timed out</translation>
    </message>
    <message>
        <location filename="../src/core/registry/RegistryCheck.cpp" line="204"/>
        <source>回答未提及所查域名: </source>
        <translation>Reply does not mention the name asked: </translation>
    </message>
    <message>
        <location filename="../src/core/registry/RegistryCheck.cpp" line="286"/>
        <source>不是有效的域名</source>
        <translation>Not a valid domain name</translation>
    </message>
    <message>
        <location filename="../src/core/registry/RegistryCheck.cpp" line="293"/>
        <source>不存在的域名类型：.</source>
        <translation>No such TLD: .</translation>
    </message>
    <message>
        <location filename="../src/core/registry/RegistryCheck.cpp" line="294"/>
        <source>没有这个域名类型的查询服务器</source>
        <translation>No server for this TLD</translation>
    </message>
    <message>
        <location filename="../src/core/registry/RegistryCheck.cpp" line="358"/>
        <source>%1，不是注册局的 RDAP 回答</source>
        <translation>%1, not the registry&apos;s RDAP reply</translation>
    </message>
    <message>
        <location filename="../src/core/registry/RegistryCheck.cpp" line="359"/>
        <source>（来自 %1）</source>
        <translation> (from %1)</translation>
    </message>
    <message>
        <location filename="../src/core/registry/RegistryCheck.cpp" line="367"/>
        <source>404，回答不是 RDAP 错误对象</source>
        <translation>404, reply is not an RDAP error object</translation>
    </message>
    <message>
        <location filename="../src/core/registry/RegistryCheck.cpp" line="503"/>
        <source>%1 与未注册探测名称的回答不同（%2）</source>
        <translation>%1 differs from the reply for the unregistered probe name (%2)</translation>
    </message>
    <message>
        <location filename="../src/core/registry/RegistryCheck.cpp" line="507"/>
        <source>表与对照不符: 表读作未注册（%1），</source>
        <translation>Table and comparison disagree: table reads it as available (%1), </translation>
    </message>
    <message>
        <location filename="../src/core/registry/RegistryCheck.cpp" line="508"/>
        <source>回答却像已注册的记录（%1）</source>
        <translation>but the reply looks like a registered record (%1)</translation>
    </message>
    <message>
        <location filename="../src/core/registry/RegistryCheck.cpp" line="509"/>
        <source>回答与未注册名称的回答不同（%1）</source>
        <translation>but the reply differs from an unregistered name&apos;s (%1)</translation>
    </message>
    <message>
        <location filename="../src/core/registry/RegistryCheck.cpp" line="525"/>
        <source>回答既不是未注册的形式也不像记录（%1）</source>
        <translation>Reply neither matches the unregistered form nor looks like a record (%1)</translation>
    </message>
</context>
<context>
    <name>ReplyForm</name>
    <message>
        <location filename="../src/core/registry/ReplyForm.cpp" line="44"/>
        <location filename="../src/core/registry/ReplyForm.cpp" line="46"/>
        <source>第 %1 行</source>
        <translation>line %1</translation>
    </message>
    <message>
        <location filename="../src/core/registry/ReplyForm.cpp" line="48"/>
        <source>（回答较短）</source>
        <translation>(reply is shorter)</translation>
    </message>
</context>
<context>
    <name>ReservedNames</name>
    <message>
        <location filename="../src/core/verdict/ReservedNames.cpp" line="73"/>
        <source>奥林匹克标识</source>
        <translation>Olympic name</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/ReservedNames.cpp" line="74"/>
        <source>红十字与红新月标识</source>
        <translation>Red Cross/Red Crescent name</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/ReservedNames.cpp" line="75"/>
        <source>政府间组织</source>
        <translation>Intergovernmental organization</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/ReservedNames.cpp" line="76"/>
        <source>政府间组织缩写</source>
        <translation>IGO acronym</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/ReservedNames.cpp" line="107"/>
        <source>文件过大</source>
        <translation>File too large</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/ReservedNames.cpp" line="136"/>
        <source>特殊用途的域名类型 .%1，不能注册</source>
        <translation>Special-use TLD .%1, cannot be registered</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/ReservedNames.cpp" line="146"/>
        <source>注册局保留（ICANN 保护名称：%1）</source>
        <translation>Reserved by registry (ICANN-protected name: %1)</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/ReservedNames.cpp" line="148"/>
        <source>ICANN 临时保护的%1</source>
        <translation>%1, temporarily protected by ICANN</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/ReservedNames.cpp" line="150"/>
        <source>两字符名称</source>
        <translation>Two-character name</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/ReservedNames.cpp" line="152"/>
        <source>国家或地区名称</source>
        <translation>Country or territory name</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/ReservedNames.h" line="30"/>
        <source>注册局保留（ICANN 注册局协议附件 5）</source>
        <translation>Reserved by registry (ICANN Registry Agreement, reserved-names schedule)</translation>
    </message>
</context>
<context>
    <name>ResultLists</name>
    <message>
        <location filename="../src/gui/windows/ResultLists.cpp" line="89"/>
        <source>即将释放</source>
        <translation>Dropping soon</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/ResultLists.cpp" line="136"/>
        <location filename="../src/gui/windows/ResultLists.cpp" line="325"/>
        <source>筛选域名（Ctrl+F）</source>
        <translation>Filter names (Ctrl+F)</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/ResultLists.cpp" line="140"/>
        <location filename="../src/gui/windows/ResultLists.cpp" line="144"/>
        <location filename="../src/gui/windows/ResultLists.cpp" line="326"/>
        <location filename="../src/gui/windows/ResultLists.cpp" line="329"/>
        <source>全部状态</source>
        <translation>All statuses</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/ResultLists.cpp" line="151"/>
        <location filename="../src/gui/windows/ResultLists.cpp" line="331"/>
        <source>不限</source>
        <translation>Any</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/ResultLists.cpp" line="153"/>
        <location filename="../src/gui/windows/ResultLists.cpp" line="335"/>
        <source>跟随最新结果</source>
        <translation>Follow latest</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/ResultLists.cpp" line="332"/>
        <source>状态：</source>
        <translation>Status: </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/ResultLists.cpp" line="333"/>
        <source>长度：</source>
        <translation>Length: </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/ResultLists.cpp" line="334"/>
        <source>至</source>
        <translation>to</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/ResultLists.cpp" line="353"/>
        <source>%1(显示 %2 / 共 %3)</source>
        <translation>%1 (%2 of %3 shown)</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/ResultLists.cpp" line="436"/>
        <source>没有未注册域名，请先查询！</source>
        <translation>No available names. Run a check first!</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/ResultLists.cpp" line="346"/>
        <location filename="../src/gui/windows/ResultLists.cpp" line="439"/>
        <location filename="../src/gui/windows/ResultLists.cpp" line="444"/>
        <source>未注册域名</source>
        <translation>Available names</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/ResultLists.cpp" line="345"/>
        <location filename="../src/gui/windows/ResultLists.cpp" line="444"/>
        <source>全部域名</source>
        <translation>All names</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/ResultLists.cpp" line="347"/>
        <location filename="../src/gui/windows/ResultLists.cpp" line="444"/>
        <source>查询超时</source>
        <translation>Timed out</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/ResultLists.cpp" line="445"/>
        <location filename="../src/gui/windows/ResultLists.cpp" line="475"/>
        <source>保存结果</source>
        <translation>Save results</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/ResultLists.cpp" line="445"/>
        <source>保存哪一个列表：</source>
        <translation>Which list to save: </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/ResultLists.cpp" line="450"/>
        <source>这个列表是空的，没有可保存的结果。</source>
        <translation>This list is empty; there are no results to save.</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/ResultLists.cpp" line="458"/>
        <source>列表已筛选（显示 %1 / 共 %2）。保存哪些？</source>
        <translation>The list is filtered (%1 of %2 shown). Which rows to save?</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/ResultLists.cpp" line="459"/>
        <source>显示的行</source>
        <translation>Shown rows</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/ResultLists.cpp" line="459"/>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/ResultLists.cpp" line="459"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/ResultLists.cpp" line="466"/>
        <source>筛选后没有可保存的行。</source>
        <translation>No rows to save after filtering.</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/ResultLists.cpp" line="476"/>
        <source>工作簿 (*.xlsx)</source>
        <translation>Workbook (*.xlsx)</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/ResultLists.cpp" line="476"/>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV file (*.csv)</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/ResultLists.cpp" line="489"/>
        <source>保存失败：%1
%2</source>
        <translation>Save failed: %1
%2</translation>
    </message>
</context>
<context>
    <name>ResultWriter</name>
    <message>
        <location filename="../src/core/results/ResultWriter.cpp" line="23"/>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <location filename="../src/core/results/ResultWriter.cpp" line="23"/>
        <source>域名</source>
        <translation>Domain</translation>
    </message>
    <message>
        <location filename="../src/core/results/ResultWriter.cpp" line="24"/>
        <source>长度</source>
        <translation>Length</translation>
    </message>
    <message>
        <location filename="../src/core/results/ResultWriter.cpp" line="24"/>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <location filename="../src/core/results/ResultWriter.cpp" line="25"/>
        <source>依据</source>
        <translation>Evidence</translation>
    </message>
    <message>
        <location filename="../src/core/results/ResultWriter.cpp" line="25"/>
        <source>注册商</source>
        <translation>Registrar</translation>
    </message>
    <message>
        <location filename="../src/core/results/ResultWriter.cpp" line="26"/>
        <source>注册日期</source>
        <translation>Created</translation>
    </message>
    <message>
        <location filename="../src/core/results/ResultWriter.cpp" line="26"/>
        <source>到期日期</source>
        <translation>Expires</translation>
    </message>
    <message>
        <location filename="../src/core/results/ResultWriter.cpp" line="27"/>
        <source>状态说明</source>
        <translation>Lifecycle</translation>
    </message>
    <message>
        <location filename="../src/core/results/ResultWriter.cpp" line="114"/>
        <source>文件已关闭</source>
        <translation>File is closed</translation>
    </message>
    <message>
        <location filename="../src/core/results/ResultWriter.cpp" line="134"/>
        <source>查询结果</source>
        <translation>Results</translation>
    </message>
    <message>
        <location filename="../src/core/results/ResultWriter.cpp" line="225"/>
        <source>不认识的文件类型：%1（可用 .csv、.xlsx、.jsonl）</source>
        <translation>Unknown file type: %1 (use .csv, .xlsx or .jsonl)</translation>
    </message>
    <message>
        <location filename="../src/core/results/ResultWriter.cpp" line="234"/>
        <location filename="../src/core/results/ResultWriter.cpp" line="252"/>
        <location filename="../src/core/results/ResultWriter.cpp" line="363"/>
        <location filename="../src/core/results/ResultWriter.cpp" line="373"/>
        <source>无法写入文件：%1（%2）</source>
        <translation>Cannot write file: %1 (%2)</translation>
    </message>
    <message>
        <location filename="../src/core/results/ResultWriter.cpp" line="242"/>
        <source>无法创建文件：%1</source>
        <translation>Cannot create file: %1</translation>
    </message>
    <message>
        <location filename="../src/core/results/ResultWriter.cpp" line="356"/>
        <source>只能接着写 .csv 或 .jsonl 文件：%1</source>
        <translation>Can only append to a .csv or .jsonl file: %1</translation>
    </message>
</context>
<context>
    <name>ResultsModel</name>
    <message>
        <location filename="../src/core/results/ResultsModel.cpp" line="22"/>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <location filename="../src/core/results/ResultsModel.cpp" line="22"/>
        <source>域名</source>
        <translation>Domain</translation>
    </message>
    <message>
        <location filename="../src/core/results/ResultsModel.cpp" line="22"/>
        <source>长度</source>
        <translation>Length</translation>
    </message>
    <message>
        <location filename="../src/core/results/ResultsModel.cpp" line="22"/>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <location filename="../src/core/results/ResultsModel.cpp" line="23"/>
        <source>注册商</source>
        <translation>Registrar</translation>
    </message>
    <message>
        <location filename="../src/core/results/ResultsModel.cpp" line="23"/>
        <source>注册日期</source>
        <translation>Created</translation>
    </message>
    <message>
        <location filename="../src/core/results/ResultsModel.cpp" line="23"/>
        <source>到期日期</source>
        <translation>Expires</translation>
    </message>
    <message>
        <location filename="../src/core/results/ResultsModel.cpp" line="23"/>
        <source>状态说明</source>
        <translation>Lifecycle</translation>
    </message>
    <message>
        <location filename="../src/core/results/ResultsModel.cpp" line="243"/>
        <source>
注册详情未查到：</source>
        <translation>
Registration details not found: </translation>
    </message>
</context>
<context>
    <name>RunControl</name>
    <message>
        <location filename="../src/gui/windows/RunHistory.cpp" line="35"/>
        <source>另一个窗口正在使用查询记录：这个窗口只能查看其中的查询，不能继续。请在那个窗口中继续，或关闭它后再试。</source>
        <translation>Another window is using the run history: this window can only view its runs, not resume them. Resume in that window, or close it and try again.</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunControl.cpp" line="37"/>
        <source>立刻查询</source>
        <translation>Check now</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunControl.cpp" line="41"/>
        <source>终止查询</source>
        <translation>Stop</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunControl.cpp" line="220"/>
        <source>重新查询 %1 / %2；全部 %3 个中未注册 %4</source>
        <translation>Rechecked %1 / %2; %4 of %3 available</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunControl.cpp" line="222"/>
        <location filename="../src/gui/windows/RunHistory.cpp" line="167"/>
        <source>已查询 %1 / %2，未注册 %3</source>
        <translation>Checked %1 / %2, %3 available</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunControl.cpp" line="232"/>
        <source>预计剩余 %1</source>
        <translation>About %1 left</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunControl.cpp" line="234"/>
        <source>完成，用时 %1</source>
        <translation>Done in %1</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunControl.cpp" line="328"/>
        <source>，不做 DNS 预查</source>
        <translation>, no DNS pre-check</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunControl.cpp" line="330"/>
        <location filename="../src/gui/windows/RunControl.cpp" line="346"/>
        <source>未记录进度</source>
        <translation>Progress not recorded</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunControl.cpp" line="394"/>
        <source>服务器无响应，不再询问：</source>
        <translation>Servers not responding, no longer asked: </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunControl.cpp" line="394"/>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message numerus="yes">
        <location filename="../src/gui/windows/RunControl.cpp" line="478"/>
        <source>约 %n 个域名，预计 %1。开始吗？</source>
        <translation>
            <numerusform>About %n name, estimated %1. Start?</numerusform>
            <numerusform>About %n names, estimated %1. Start?</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MainFrm.cpp" line="599"/>
        <location filename="../src/gui/windows/RunControl.cpp" line="395"/>
        <location filename="../src/gui/windows/RunControl.cpp" line="494"/>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunControl.cpp" line="422"/>
        <source>已停止，用时 %1</source>
        <translation>Stopped after %1</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunControl.cpp" line="479"/>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunControl.cpp" line="479"/>
        <location filename="../src/gui/windows/RunControl.cpp" line="570"/>
        <location filename="../src/gui/windows/RunHistory.cpp" line="107"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunHistory.cpp" line="46"/>
        <source>另一个窗口正在使用进度记录：本窗口不继续它的查询</source>
        <translation>Another window is using the run history: its runs are not resumed in this window</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunHistory.cpp" line="54"/>
        <source>继续上次查询？（%1，已查询 %2 / %3，未注册 %4）</source>
        <translation>Resume the last run? (%1, checked %2 / %3, %4 available)</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunHistory.cpp" line="59"/>
        <location filename="../src/gui/windows/RunHistory.cpp" line="107"/>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunHistory.cpp" line="59"/>
        <source>放弃</source>
        <translation>Discard</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunHistory.cpp" line="99"/>
        <source>没有可以继续的查询。</source>
        <translation>No run to resume.</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunHistory.cpp" line="102"/>
        <source>继续这次查询？（%1，已查询 %2 / %3，未注册 %4）</source>
        <translation>Resume this run? (%1, checked %2 / %3, %4 available)</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunControl.cpp" line="512"/>
        <source>读取区域文件 %1：已读 %2 MB，已注册 %3</source>
        <translation>Reading zone file %1: %2 MB read, %3 registered</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunControl.cpp" line="532"/>
        <source>区域文件无法使用，这些域名将向注册局查询：
</source>
        <translation>Zone files could not be used; these names will be checked with the registries:
</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunControl.cpp" line="535"/>
        <source>区域文件 %1（%2，%3，%4 个委派）：%5 个已注册</source>
        <translation>Zone file %1 (%2, %3, %4 delegations): %5 registered</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunControl.cpp" line="540"/>
        <source>区域文件未读完，未使用</source>
        <translation>Zone files not fully read, not used</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunHistory.cpp" line="134"/>
        <source>还没有查询记录。</source>
        <translation>No run history yet.</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunHistory.cpp" line="139"/>
        <source>已完成</source>
        <translation>Finished</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunHistory.cpp" line="140"/>
        <source>已停止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunHistory.cpp" line="141"/>
        <source>中断</source>
        <translation>Interrupted</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunHistory.cpp" line="142"/>
        <source>%1，已查询 %2 / %3，未注册 %4，%5</source>
        <translation>%1, checked %2 / %3, %4 available, %5</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunHistory.cpp" line="145"/>
        <source>最近的查询</source>
        <translation>Recent runs</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunHistory.cpp" line="146"/>
        <source>打开哪一次查询的结果（另一个窗口正在使用查询记录，这里只能查看，不能继续）：</source>
        <translation>Choose a run to open (another window is using the run history: view only, no resuming): </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunHistory.cpp" line="147"/>
        <source>打开哪一次查询的结果：</source>
        <translation>Choose a run to open: </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunHistory.cpp" line="149"/>
        <source>不保存，打开</source>
        <translation>Open without saving</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunHistory.cpp" line="168"/>
        <source>查询记录：</source>
        <translation>Run history: </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunHistory.cpp" line="178"/>
        <source>重新查询超时域名</source>
        <translation>Recheck timed-out names</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunControl.cpp" line="570"/>
        <source>当前结果尚未保存。</source>
        <translation>The current results have not been saved.</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunControl.cpp" line="570"/>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunControl.cpp" line="610"/>
        <source>没有查询超时的域名。</source>
        <translation>No timed-out names.</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunControl.cpp" line="642"/>
        <source>没有已注册的域名可查询注册详情。</source>
        <translation>No registered names to look up details for.</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/RunControl.cpp" line="689"/>
        <source>请先选择要关注的域名。</source>
        <translation>Select the names to watch first.</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MessageLine.cpp" line="42"/>
        <source>消息 Ag</source>
        <translation>Message Ag</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MessageLine.cpp" line="85"/>
        <source>消息记录</source>
        <translation>Message log</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/MessageLine.cpp" line="85"/>
        <source>这次启动以来还没有消息。</source>
        <translation>No messages since the program started.</translation>
    </message>
</context>
<context>
    <name>RunJournal</name>
    <message>
        <location filename="../src/core/run/RunJournal.cpp" line="38"/>
        <source>无法创建文件夹 %1，本次查询不记录进度</source>
        <translation>Cannot create folder %1; progress of this run will not be saved</translation>
    </message>
    <message>
        <location filename="../src/core/run/RunJournal.cpp" line="48"/>
        <source>%1 不是进度记录文件（不是 SQLite 数据库），未作任何改动</source>
        <translation>%1 is not a progress file (not an SQLite database); left unchanged</translation>
    </message>
    <message>
        <location filename="../src/core/run/RunJournal.cpp" line="64"/>
        <source>其中的表不是进度记录的表</source>
        <translation>its tables are not those of a progress file</translation>
    </message>
    <message>
        <location filename="../src/core/run/RunJournal.cpp" line="108"/>
        <source>%1 不是进度记录文件（%2），未作任何改动</source>
        <translation>%1 is not a progress file (%2); left unchanged</translation>
    </message>
    <message>
        <location filename="../src/core/run/RunJournal.cpp" line="113"/>
        <location filename="../src/core/run/RunJournal.cpp" line="137"/>
        <source>无法打开进度记录 %1（%2），本次查询不记录进度</source>
        <translation>Cannot open progress file %1 (%2); progress of this run will not be saved</translation>
    </message>
    <message>
        <location filename="../src/core/run/RunJournal.cpp" line="129"/>
        <source>进度记录文件已损坏（%1），已改名为 %2，并新建了 %3</source>
        <translation>Progress file was damaged (%1); renamed it to %2 and created a new %3</translation>
    </message>
    <message>
        <location filename="../src/core/run/RunJournal.cpp" line="192"/>
        <source>进度记录文件 %1 已损坏，读不出其中的查询，本次不记录进度（可将它改名或删除）</source>
        <translation>Progress file %1 is damaged and its runs cannot be read; progress of this run will not be saved (rename or delete the file)</translation>
    </message>
</context>
<context>
    <name>SGridHelper</name>
    <message>
        <location filename="../src/gui/widgets/SGridHelper.cpp" line="65"/>
        <source>无法在临时文件夹中创建导出文件：%1</source>
        <translation>Cannot create the export file in the temp folder: %1</translation>
    </message>
    <message>
        <location filename="../src/gui/widgets/SGridHelper.cpp" line="72"/>
        <source>写入工作簿失败：%1</source>
        <translation>Failed to write the workbook: %1</translation>
    </message>
    <message>
        <location filename="../src/gui/widgets/SGridHelper.cpp" line="84"/>
        <source>无法创建工作簿：%1</source>
        <translation>Cannot create workbook: %1</translation>
    </message>
    <message>
        <location filename="../src/gui/widgets/SGridHelper.cpp" line="93"/>
        <source>无法添加工作表：%1</source>
        <translation>Cannot add worksheet: %1</translation>
    </message>
    <message>
        <location filename="../src/gui/widgets/SGridHelper.cpp" line="133"/>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <location filename="../src/gui/widgets/SGridHelper.cpp" line="134"/>
        <source>工作簿 (*.xlsx)</source>
        <translation>Workbook (*.xlsx)</translation>
    </message>
    <message>
        <location filename="../src/gui/widgets/SGridHelper.cpp" line="140"/>
        <source>已导出到 %1。现在打开吗？</source>
        <translation>Exported to %1. Open it now?</translation>
    </message>
    <message>
        <location filename="../src/gui/widgets/SGridHelper.cpp" line="140"/>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <location filename="../src/gui/widgets/SGridHelper.cpp" line="140"/>
        <source>不打开</source>
        <translation>Don&apos;t open</translation>
    </message>
    <message>
        <location filename="../src/gui/widgets/SGridHelper.cpp" line="142"/>
        <source>没有找到能打开 .xlsx 文件的程序。文件在：
%1</source>
        <translation>No program found to open .xlsx files. The file is at:
%1</translation>
    </message>
</context>
<context>
    <name>SQLiteLib</name>
    <message>
        <location filename="../src/core/sqlite/SQLiteLib.cpp" line="16"/>
        <location filename="../src/core/sqlite/SQLiteLib.cpp" line="99"/>
        <source>SQLite 库尚未加载</source>
        <translation>SQLite library not loaded</translation>
    </message>
    <message>
        <location filename="../src/core/sqlite/SQLiteLib.cpp" line="52"/>
        <source>无法加载 SQLite 库“%1”：%2</source>
        <translation>Cannot load SQLite library &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>SelfTests</name>
    <message>
        <location filename="../src/core/registry/SelfTests.cpp" line="81"/>
        <location filename="../src/core/registry/SelfTests.cpp" line="297"/>
        <source>服务器自检未完成</source>
        <translation>Server self-test incomplete</translation>
    </message>
    <message>
        <location filename="../src/core/registry/SelfTests.cpp" line="148"/>
        <source>服务器自检未完成: </source>
        <translation>Server self-test incomplete: </translation>
    </message>
    <message>
        <location filename="../src/core/registry/SelfTests.cpp" line="208"/>
        <source>两个未注册名称的回答形式不同（%1 / %2）</source>
        <translation>The two unregistered names got replies of different forms (%1 / %2)</translation>
    </message>
    <message>
        <location filename="../src/core/registry/SelfTests.cpp" line="214"/>
        <source>: 已注册名称的回答与未注册名称的回答相似（%1）</source>
        <translation>: the registered name&apos;s reply looks like the unregistered names&apos; replies (%1)</translation>
    </message>
    <message>
        <location filename="../src/core/registry/SelfTests.cpp" line="229"/>
        <source>自检借用本次查询中已注册的 %1</source>
        <translation>Self-test borrowed %1, found registered in this run</translation>
    </message>
</context>
<context>
    <name>ServerUpdate</name>
    <message>
        <location filename="../src/core/registry/ServerUpdate.cpp" line="55"/>
        <source>无法写入 %1（%2）</source>
        <translation>Cannot write %1 (%2)</translation>
    </message>
    <message>
        <location filename="../src/core/registry/ServerUpdate.cpp" line="118"/>
        <source>下载的文件不是 JSON（%1）</source>
        <translation>The downloaded file is not JSON (%1)</translation>
    </message>
    <message>
        <location filename="../src/core/registry/ServerUpdate.cpp" line="123"/>
        <source>下载的文件不是 RDAP 引导文件（缺少 services）</source>
        <translation>The downloaded file is not an RDAP bootstrap file (no services)</translation>
    </message>
    <message>
        <location filename="../src/core/registry/ServerUpdate.cpp" line="130"/>
        <source>下载的文件不是 RDAP 引导文件（services 的格式不对）</source>
        <translation>The downloaded file is not an RDAP bootstrap file (services is malformed)</translation>
    </message>
    <message>
        <location filename="../src/core/registry/ServerUpdate.cpp" line="151"/>
        <source>下载的文件只有 %1 个域名类型（至少应有 %2 个）</source>
        <translation>The downloaded file has only %1 domain types (expected at least %2)</translation>
    </message>
    <message>
        <location filename="../src/core/registry/ServerUpdate.cpp" line="193"/>
        <source>RDAP 引导文件地址无效：%1</source>
        <translation>Invalid RDAP bootstrap URL: %1</translation>
    </message>
    <message>
        <location filename="../src/core/registry/ServerUpdate.cpp" line="201"/>
        <source>RDAP 引导文件地址必须使用 https：%1</source>
        <translation>The RDAP bootstrap URL must use https: %1</translation>
    </message>
    <message>
        <location filename="../src/core/registry/ServerUpdate.cpp" line="224"/>
        <source>更新查询服务器失败：%1（%2）</source>
        <translation>Server update failed: %1 (%2)</translation>
    </message>
    <message>
        <location filename="../src/core/registry/ServerUpdate.cpp" line="232"/>
        <source>查询服务器已是最新</source>
        <translation>Servers are up to date</translation>
    </message>
    <message>
        <location filename="../src/core/registry/ServerUpdate.cpp" line="234"/>
        <source>更新查询服务器失败：服务器回答 HTTP %1（%2）</source>
        <translation>Server update failed: the server replied HTTP %1 (%2)</translation>
    </message>
    <message>
        <location filename="../src/core/registry/ServerUpdate.cpp" line="249"/>
        <source>更新查询服务器失败，保留原表：</source>
        <translation>Server update failed, kept the current table: </translation>
    </message>
    <message>
        <location filename="../src/core/registry/ServerUpdate.cpp" line="251"/>
        <source>更新查询服务器失败：</source>
        <translation>Server update failed: </translation>
    </message>
    <message>
        <location filename="../src/core/registry/ServerUpdate.cpp" line="259"/>
        <source>查询服务器已更新：%1 个域名类型的 RDAP 地址，%2 处变化</source>
        <translation>Servers updated: RDAP URLs for %1 domain types, %2 changes</translation>
    </message>
</context>
<context>
    <name>SettingsFrm</name>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="42"/>
        <source>查询设置</source>
        <translation>Check settings</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="46"/>
        <source>空：直接向各注册局查询</source>
        <translation>Empty: query each registry directly</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="47"/>
        <source> 秒</source>
        <translation> s</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="48"/>
        <source> 毫秒</source>
        <translation> ms</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="50"/>
        <source>先查 DNS，有 NS 记录的直接记为已注册</source>
        <translation>Check DNS first; names with NS records count as registered</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="54"/>
        <source>空：系统的 DNS 服务器</source>
        <translation>Empty: system DNS server</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="55"/>
        <source>服务器说“未注册”前，先确认它把已注册的域名读作已注册</source>
        <translation>Before trusting a server&apos;s &quot;available&quot;, confirm it reads a registered name as registered</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="57"/>
        <source>查询服务地址：</source>
        <translation>Service URL: </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="58"/>
        <source>ServiceUrl，http://服务器地址[:端口]；默认空</source>
        <translation>ServiceUrl, http://server[:port]; default empty</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="59"/>
        <source>超时：</source>
        <translation>Timeout: </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="60"/>
        <source>ServiceTimeout，1–600 秒，默认 30</source>
        <translation>ServiceTimeout, 1–600 s, default 30</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="61"/>
        <source>同一服务器间隔：</source>
        <translation>Per-server gap: </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="62"/>
        <source>ServerGapMs，100–%1 毫秒，默认 600</source>
        <translation>ServerGapMs, 100–%1 ms, default 600</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="63"/>
        <source>同时请求数：</source>
        <translation>Parallel requests: </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="64"/>
        <source>MaxParallel，1–64，默认 16</source>
        <translation>MaxParallel, 1–64, default 16</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="65"/>
        <source>DNS 预查：</source>
        <translation>DNS pre-check: </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="66"/>
        <source>DNS 服务器：</source>
        <translation>DNS server: </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="67"/>
        <source>DnsPrecheck 默认开；DnsServer 如 1.1.1.1 或 [::1]:53，默认空</source>
        <translation>DnsPrecheck on by default; DnsServer e.g. 1.1.1.1 or [::1]:53, default empty</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="68"/>
        <source>服务器自检：</source>
        <translation>Server self-test: </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="69"/>
        <source>ServerSelfTest，默认开</source>
        <translation>ServerSelfTest, on by default</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="73"/>
        <source>空：不用区域文件</source>
        <translation>Empty: no zone files</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="74"/>
        <source>添加…</source>
        <translation>Add…</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="77"/>
        <source>区域文件</source>
        <translation>Zone files</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="78"/>
        <source>区域文件 (*.zone *.txt *.gz *.zone.gz);;所有文件 (*)</source>
        <translation>Zone files (*.zone *.txt *.gz *.zone.gz);;All files (*)</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="88"/>
        <source>区域文件：</source>
        <translation>Zone files: </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="89"/>
        <source>ZoneFiles，多个用 ; 分隔；其中有委派的域名记为已经注册，不再询问</source>
        <translation>ZoneFiles, separate several with ;. Names delegated in them count as registered and are not queried</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="91"/>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/SettingsFrm.cpp" line="92"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>SqliteHelperUi</name>
    <message>
        <location filename="../src/gui/widgets/SqliteHelperUi.cpp" line="46"/>
        <source>异常类名：</source>
        <translation>Exception class: </translation>
    </message>
    <message>
        <location filename="../src/gui/widgets/SqliteHelperUi.cpp" line="46"/>
        <source>异常信息：</source>
        <translation>Exception message: </translation>
    </message>
    <message>
        <location filename="../src/gui/widgets/SqliteHelperUi.cpp" line="49"/>
        <source>异常类名：Exception<byte value="xd"/>异常信息：</source>
        <translation>Exception class: Exception<byte value="xd"/>Exception message: </translation>
    </message>
</context>
<context>
    <name>Verdict</name>
    <message>
        <location filename="../src/core/verdict/Verdict.cpp" line="66"/>
        <source>表读作未注册（%1）</source>
        <translation>Table reads it as available (%1)</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/Verdict.cpp" line="67"/>
        <source>对照读作未注册（%1）</source>
        <translation>Comparison reads it as available (%1)</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/Verdict.cpp" line="68"/>
        <source> 读作未注册</source>
        <translation> reads as available</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/Verdict.cpp" line="75"/>
        <source>DNS 有 NS 记录（%1）</source>
        <translation>DNS has NS records (%1)</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/Verdict.cpp" line="76"/>
        <source>区域文件有委派（%1）</source>
        <translation>Delegated in zone file (%1)</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/Verdict.cpp" line="84"/>
        <source>；可能为保留名称（%1）</source>
        <translation>; may be a reserved name (%1)</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/Verdict.cpp" line="107"/>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <location filename="../src/core/verdict/Verdict.cpp" line="131"/>
        <source>回答同时含 %1（未注册）和 %2（已注册）</source>
        <translation>Reply contains both %1 (available) and %2 (registered)</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/Verdict.cpp" line="135"/>
        <source>，又读作已注册（%1）</source>
        <translation>, yet also reads as registered (%1)</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/Verdict.cpp" line="140"/>
        <source>保留: </source>
        <translation>Reserved: </translation>
    </message>
    <message>
        <location filename="../src/core/verdict/Verdict.cpp" line="143"/>
        <location filename="../src/core/verdict/Verdict.cpp" line="154"/>
        <source>对照: </source>
        <translation>Comparison: </translation>
    </message>
    <message>
        <location filename="../src/core/verdict/Verdict.cpp" line="156"/>
        <source>表+对照: </source>
        <translation>Table+comparison: </translation>
    </message>
    <message>
        <location filename="../src/core/verdict/Verdict.cpp" line="167"/>
        <location filename="../src/core/verdict/Verdict.cpp" line="178"/>
        <source>未能自检: </source>
        <translation>Could not self-test: </translation>
    </message>
    <message>
        <location filename="../src/core/verdict/Verdict.cpp" line="171"/>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/Verdict.cpp" line="175"/>
        <source>（未经服务器自检）</source>
        <translation> (server not self-tested)</translation>
    </message>
    <message>
        <location filename="../src/core/verdict/Verdict.cpp" line="176"/>
        <source>服务器自检未通过: </source>
        <translation>Server failed self-test: </translation>
    </message>
    <message>
        <location filename="../src/core/verdict/Verdict.cpp" line="195"/>
        <source>没有回答</source>
        <translation>No reply</translation>
    </message>
</context>
<context>
    <name>WatchFrm</name>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="93"/>
        <source>域名</source>
        <translation>Domain</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="93"/>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="93"/>
        <source>生命周期</source>
        <translation>Lifecycle</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="94"/>
        <source>到期日期</source>
        <translation>Expires</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="94"/>
        <source>预计释放</source>
        <translation>Expected drop</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="94"/>
        <source>上次查询</source>
        <translation>Last check</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="95"/>
        <source>下次查询</source>
        <translation>Next check</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="95"/>
        <source>间隔</source>
        <translation>Interval</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="95"/>
        <source>最近变化</source>
        <translation>Last change</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="96"/>
        <source>备注</source>
        <translation>Note</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="129"/>
        <source>未查询</source>
        <translation>Not checked</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="136"/>
        <source>已过（%1）</source>
        <translation>Past (%1)</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="140"/>
        <source>每 %1 小时</source>
        <translation>Every %1 h</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="174"/>
        <source>关注列表</source>
        <translation>Watch list</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="193"/>
        <source>筛选域名</source>
        <translation>Filter names</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="197"/>
        <source>输入或粘贴要关注的域名，每行一个</source>
        <translation>Type or paste names to watch, one per line</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="199"/>
        <source>加入关注</source>
        <translation>Add to watch list</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="201"/>
        <source>从文件加入…</source>
        <translation>Add from file…</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="203"/>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="386"/>
        <source>取消关注</source>
        <translation>Unwatch</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="205"/>
        <source>立即查询</source>
        <translation>Check now</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="211"/>
        <source> 小时</source>
        <translation> h</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="212"/>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="424"/>
        <source>按生命周期</source>
        <translation>By lifecycle</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="213"/>
        <source>设定间隔</source>
        <translation>Set interval</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="228"/>
        <source>选中一个域名，这里列出它的每次变化。</source>
        <translation>Select a name to list each of its changes here.</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="229"/>
        <source>变化记录</source>
        <translation>Change history</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="242"/>
        <source>撤销取消关注</source>
        <translation>Undo unwatch</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="356"/>
        <source>从文件加入</source>
        <translation>Add from file</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="356"/>
        <source>文本文件 (*.txt *.csv);;所有文件 (*)</source>
        <translation>Text files (*.txt *.csv);;All files (*)</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="361"/>
        <source>无法读取文件：%1</source>
        <translation>Cannot read file: %1</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="383"/>
        <source>%1 个有备注</source>
        <translation>%1 with notes</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="385"/>
        <source>%1 个有变化记录</source>
        <translation>%1 with change history</translation>
    </message>
    <message numerus="yes">
        <location filename="../src/gui/windows/WatchFrm.cpp" line="403"/>
        <source>已撤销：%n 个域名回到关注列表</source>
        <translation>
            <numerusform>Undone: %n name back on the watch list</numerusform>
            <numerusform>Undone: %n names back on the watch list</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="386"/>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message numerus="yes">
        <location filename="../src/gui/windows/WatchFrm.cpp" line="386"/>
        <source>取消关注 %n 个域名？其中 </source>
        <translation>
            <numerusform>Unwatch %n name? This includes </numerusform>
            <numerusform>Unwatch %n names? This includes </numerusform>
        </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="387"/>
        <source>不取消</source>
        <translation>Keep watching</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="424"/>
        <source>不同</source>
        <translation>Mixed</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="431"/>
        <source>显示 %1 / 共 %2</source>
        <translation>Showing %1 of %2</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="438"/>
        <source>请先选择要查询的域名。</source>
        <translation>Select the names to check first.</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="442"/>
        <source>正在查询，稍后再试</source>
        <translation>Check in progress; try again later</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="455"/>
        <source>  （</source>
        <translation>  (</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="456"/>
        <source>）</source>
        <translation>)</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchFrm.cpp" line="457"/>
        <source>还没有变化。</source>
        <translation>No changes yet.</translation>
    </message>
</context>
<context>
    <name>WatchLink</name>
    <message>
        <location filename="../src/gui/windows/WatchLink.cpp" line="23"/>
        <source>关注列表：</source>
        <translation>Watch list: </translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchLink.cpp" line="161"/>
        <source>关注的域名有变化</source>
        <translation>A watched name has changed</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchLink.cpp" line="171"/>
        <source>关注列表（%1）</source>
        <translation>Watch list (%1)</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchLink.cpp" line="171"/>
        <source>关注列表</source>
        <translation>Watch list</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchLink.cpp" line="227"/>
        <source>；%1 个正由另一进程查询</source>
        <translation>; %1 being checked by another process</translation>
    </message>
    <message>
        <location filename="../src/gui/windows/WatchLink.cpp" line="231"/>
        <source>已查询 %1 / %2</source>
        <translation>Checked %1 of %2</translation>
    </message>
</context>
<context>
    <name>WatchList</name>
    <message>
        <location filename="../src/core/watch/WatchList.cpp" line="80"/>
        <source>未查询</source>
        <translation>Not checked</translation>
    </message>
    <message>
        <location filename="../src/core/watch/WatchList.cpp" line="82"/>
        <source>（</source>
        <translation> (</translation>
    </message>
    <message>
        <location filename="../src/core/watch/WatchList.cpp" line="82"/>
        <source>）</source>
        <translation>)</translation>
    </message>
    <message>
        <location filename="../src/core/watch/WatchList.cpp" line="90"/>
        <source>正常</source>
        <translation>Active</translation>
    </message>
    <message>
        <location filename="../src/core/watch/WatchList.cpp" line="91"/>
        <source>已过期</source>
        <translation>Expired</translation>
    </message>
    <message>
        <location filename="../src/core/watch/WatchList.cpp" line="92"/>
        <source>宽限期</source>
        <translation>Grace period</translation>
    </message>
    <message>
        <location filename="../src/core/watch/WatchList.cpp" line="93"/>
        <source>赎回期</source>
        <translation>Redemption period</translation>
    </message>
    <message>
        <location filename="../src/core/watch/WatchList.cpp" line="94"/>
        <source>待删除</source>
        <translation>Pending delete</translation>
    </message>
    <message>
        <location filename="../src/core/watch/WatchList.cpp" line="95"/>
        <source>尚未注册</source>
        <translation>Available</translation>
    </message>
    <message>
        <location filename="../src/core/watch/WatchList.cpp" line="96"/>
        <source>保留</source>
        <translation>Reserved</translation>
    </message>
    <message>
        <location filename="../src/core/watch/WatchList.cpp" line="189"/>
        <source>RDAP 事件</source>
        <translation>RDAP event</translation>
    </message>
    <message>
        <location filename="../src/core/watch/WatchList.cpp" line="197"/>
        <location filename="../src/core/watch/WatchList.cpp" line="199"/>
        <source>约</source>
        <translation>about</translation>
    </message>
    <message>
        <location filename="../src/core/watch/WatchList.cpp" line="203"/>
        <source>约（最晚）</source>
        <translation>by about</translation>
    </message>
    <message>
        <location filename="../src/core/watch/WatchList.cpp" line="212"/>
        <location filename="../src/core/watch/WatchList.cpp" line="213"/>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <location filename="../src/core/watch/WatchList.cpp" line="219"/>
        <source>加入关注 %1 个</source>
        <translation>%1 added to watch list</translation>
    </message>
    <message>
        <location filename="../src/core/watch/WatchList.cpp" line="221"/>
        <source>；已在列表 %1 个：%2</source>
        <translation>; %1 already on the list: %2</translation>
    </message>
    <message numerus="yes">
        <location filename="../src/core/watch/WatchList.cpp" line="223"/>
        <source>；%n 行不是域名，未加入：%1</source>
        <translation>
            <numerusform>; %n line is not a domain name, not added: %1</numerusform>
            <numerusform>; %n lines are not domain names, not added: %1</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../src/core/watch/WatchList.cpp" line="229"/>
        <source>取消关注 %1 个</source>
        <translation>%1 removed from watch list</translation>
    </message>
    <message>
        <location filename="../src/core/watch/WatchList.cpp" line="231"/>
        <source>；%1 个不在列表：%2</source>
        <translation>; %1 not on the list: %2</translation>
    </message>
    <message>
        <location filename="../src/core/watch/WatchList.cpp" line="243"/>
        <source>关注列表正被另一个程序占用，等候后仍未空出</source>
        <translation>The watch list is in use by another program and did not become free in time</translation>
    </message>
    <message>
        <location filename="../src/core/watch/WatchList.cpp" line="244"/>
        <source>磁盘已满，关注列表写不进去</source>
        <translation>Disk full: the watch list cannot be written</translation>
    </message>
    <message>
        <location filename="../src/core/watch/WatchList.cpp" line="245"/>
        <source>关注列表的文件只能读，不能写</source>
        <translation>The watch list file is read-only</translation>
    </message>
    <message>
        <location filename="../src/core/watch/WatchList.cpp" line="246"/>
        <source>读写关注列表的文件出错</source>
        <translation>Error reading or writing the watch list file</translation>
    </message>
    <message>
        <location filename="../src/core/watch/WatchList.cpp" line="248"/>
        <source>关注列表的文件已损坏</source>
        <translation>The watch list file is corrupt</translation>
    </message>
    <message>
        <location filename="../src/core/watch/WatchList.cpp" line="321"/>
        <source>无法打开关注列表 %1：%2</source>
        <translation>Cannot open the watch list %1: %2</translation>
    </message>
</context>
<context>
    <name>WatchRound</name>
    <message>
        <location filename="../src/core/watch/WatchRound.cpp" line="34"/>
        <source>未能取出到期的关注域名</source>
        <translation>Could not claim the watched names that are due</translation>
    </message>
    <message>
        <location filename="../src/core/watch/WatchRound.cpp" line="44"/>
        <source>未能取出要查询的关注域名</source>
        <translation>Could not claim the watched names to check</translation>
    </message>
    <message>
        <location filename="../src/core/watch/WatchRound.cpp" line="51"/>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message numerus="yes">
        <location filename="../src/core/watch/WatchRound.cpp" line="62"/>
        <source>未能交还 %n 个域名的查询（本进程结束时自动交还）</source>
        <translation>
            <numerusform>Could not release %n name (it is released when this process ends)</numerusform>
            <numerusform>Could not release %n names (they are released when this process ends)</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../src/core/watch/WatchRound.cpp" line="112"/>
        <source>未能记下 %1 的回答</source>
        <translation>Could not record the answer for %1</translation>
    </message>
</context>
<context>
    <name>WhoisRead</name>
    <message>
        <location filename="../src/core/registry/WhoisRead.cpp" line="472"/>
        <source>空回答</source>
        <translation>empty reply</translation>
    </message>
</context>
<context>
    <name>WordSaver</name>
    <message>
        <location filename="../src/core/dictionary/WordSaver.cpp" line="84"/>
        <source>保存失败：%1<byte value="xd"/>字典文件：%2<byte value="xd"/>已保存 %3 个词。</source>
        <translation>Save failed: %1<byte value="xd"/>Dictionary file: %2<byte value="xd"/>%3 words saved.</translation>
    </message>
    <message>
        <location filename="../src/core/dictionary/WordSaver.cpp" line="100"/>
        <source>数据库一直被其他程序占用</source>
        <translation>The database stayed locked by another program</translation>
    </message>
    <message numerus="yes">
        <location filename="../src/core/dictionary/WordSaver.cpp" line="167"/>
        <source>有 %n 个词未能保存：%1</source>
        <translation>
            <numerusform>%n word could not be saved: %1</numerusform>
            <numerusform>%n words could not be saved: %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ZoneFile</name>
    <message>
        <location filename="../src/core/sources/ZoneFile.cpp" line="74"/>
        <source>一行超过 64 KB，不像区域文件</source>
        <translation>line longer than 64 KB, not a zone file</translation>
    </message>
    <message>
        <location filename="../src/core/sources/ZoneFile.cpp" line="108"/>
        <source>$ORIGIN 后没有名称</source>
        <translation>no name after $ORIGIN</translation>
    </message>
    <message>
        <location filename="../src/core/sources/ZoneFile.cpp" line="111"/>
        <source>$ORIGIN 的名称不完整</source>
        <translation>$ORIGIN name has no trailing dot</translation>
    </message>
    <message>
        <location filename="../src/core/sources/ZoneFile.cpp" line="130"/>
        <location filename="../src/core/sources/ZoneFile.cpp" line="167"/>
        <source>没有 SOA 或 $ORIGIN，无法确定区域</source>
        <translation>no SOA or $ORIGIN, cannot tell the zone</translation>
    </message>
    <message>
        <location filename="../src/core/sources/ZoneFile.cpp" line="169"/>
        <source>括号没有结束，文件不完整</source>
        <translation>unclosed parenthesis, file is incomplete</translation>
    </message>
    <message>
        <location filename="../src/core/sources/ZoneFile.cpp" line="180"/>
        <source>%1: 第 %2 行%3</source>
        <translation>%1, line %2: %3</translation>
    </message>
    <message>
        <location filename="../src/core/sources/ZoneFile.cpp" line="215"/>
        <source>不是域名</source>
        <translation>not a domain name</translation>
    </message>
    <message>
        <location filename="../src/core/sources/ZoneFile.cpp" line="353"/>
        <source>区域文件 %1: %2</source>
        <translation>Zone file %1: %2</translation>
    </message>
    <message>
        <location filename="../src/core/sources/ZoneFile.cpp" line="368"/>
        <source>%1: 无法打开区域文件</source>
        <translation>%1: cannot open zone file</translation>
    </message>
    <message>
        <location filename="../src/core/sources/ZoneFile.cpp" line="423"/>
        <source>%1: 第 %2 行之后无法读取</source>
        <translation>%1: unreadable after line %2</translation>
    </message>
    <message>
        <location filename="../src/core/sources/ZoneFile.cpp" line="439"/>
        <source>%1: 第 %2 行含有二进制数据，不是文本文件</source>
        <translation>%1: binary data at line %2, not a text file</translation>
    </message>
    <message>
        <location filename="../src/core/sources/ZoneFile.cpp" line="501"/>
        <source>%1: 第 %2 行之后文件不完整（%3）</source>
        <translation>%1: file incomplete after line %2 (%3)</translation>
    </message>
    <message>
        <location filename="../src/core/sources/ZoneFile.cpp" line="508"/>
        <source>%1: 区域 %2 不是这次查询的域名类型，未使用</source>
        <translation>%1: zone %2 is not a domain type of this run, not used</translation>
    </message>
    <message>
        <location filename="../src/core/sources/ZoneFile.cpp" line="585"/>
        <source>%1: 找不到区域文件</source>
        <translation>%1: zone file not found</translation>
    </message>
    <message>
        <location filename="../src/core/sources/ZoneFile.cpp" line="587"/>
        <source>%1: 是文件夹，不是区域文件</source>
        <translation>%1: is a folder, not a zone file</translation>
    </message>
    <message>
        <location filename="../src/core/sources/ZoneFile.cpp" line="589"/>
        <source>%1: 不是普通文件（管道或设备不能作为区域文件）</source>
        <translation>%1: not a regular file (a pipe or device can&apos;t be a zone file)</translation>
    </message>
    <message>
        <location filename="../src/core/sources/ZoneFile.cpp" line="592"/>
        <source>%1: 无法打开区域文件（%2）</source>
        <translation>%1: cannot open zone file (%2)</translation>
    </message>
    <message>
        <location filename="../src/core/sources/ZoneFile.cpp" line="603"/>
        <source>区域文件 %1 已有 %2 天（%3），其后注册的域名不在其中</source>
        <translation>Zone file %1 is %2 days old (%3); names registered since then are not in it</translation>
    </message>
</context>
</TS>
